// ToviDrawManager: strokes, the stamp list and the texture throttle.
#include "kit/ToviDrawManager.h"

#include "platform/GameSingletons.h"

#include <engine/Texture.h>

#include <algorithm>
#include <cstdlib>

using namespace engine;

ToviDrawManager* ToviDrawManager::getInstance() {
    static ToviDrawManager* instance = nullptr;
    return GameSingletons::get(instance, [] { return new ToviDrawManager(); });
}

void ToviDrawManager::onDrawBegan(Vec2 worldPoint) {
    lastPoint_ = worldPoint;
}

void ToviDrawManager::onDrawImage(Sprite* sprite, Vec2 worldPoint, const std::string& canvasFile,
                                  const std::string& sourceFile, DRAWTYPE type, int radius, bool isAuto) {
    if (!sprite)
        return;
    setIsAuto(isAuto);
    setRadius(radius);
    setDrawType(type);
    setInitImage(getInitImageIcon(canvasFile));
    setDrawImage(getDrawImageIcon(sourceFile));

    stamps_.clear();
    // A sprite with no area on screen (zero scale on the way) has no node space to paint in.
    if (const auto toNode = sprite->worldToNodeTransform())
        onDecodeDrawImage(toNode->apply(lastPoint_), toNode->apply(worldPoint));
    lastPoint_ = worldPoint;
    noteStamps();

    switch (getDrawType()) {
    case DRAW_COPY:
        drawCopyData();
        break;
    case DRAW_COVER:
        drawCoverData();
        break;
    case DRAW_CLEAR:
        drawClearData();
        break;
    default:
        changed_ = false;
        break;
    }
    stamps_.clear();
    setDrawLockNum(getDrawLockNum() + 1);

    if (changed_ && getDrawLockNum() > 2) {
        setDrawLockNum(0);
        showCanvas(*sprite);
    }
}

void ToviDrawManager::noteStamps() {
    if (stamps_.empty())
        return;
    DrawRect all = stamps_.front();
    for (const DrawRect& stamp : stamps_) {
        all.left = std::min(all.left, stamp.left);
        all.right = std::max(all.right, stamp.right);
        all.bottom = std::min(all.bottom, stamp.bottom);
        all.top = std::max(all.top, stamp.top);
    }
    noteChanged(all.left, all.right, all.bottom, all.top);
}

void ToviDrawManager::showCanvas(Sprite& sprite) {
    const Image& canvas = *getInitImage();
    Texture* shown = sprite.getTexture();
    // The texture made last time is brought up to date where painting changed the canvas,
    // as long as nothing else holds it or changed it: no one else sees it change.
    const bool reusable = shown && shown == shownTexture_.get() && shown->generation() == shownGeneration_ &&
                          shown->referenceCount() == 1 && &canvas == unshown_.canvas;
    if (reusable) {
        if (unshown_.left <= unshown_.right)
            shown->copyRect(canvas, unshown_.left, unshown_.top, unshown_.right - unshown_.left + 1,
                            unshown_.bottom - unshown_.top + 1);
        sprite.setTexture(shown);
    } else {
        const RefPtr<Texture> fresh = Texture::fromImage(canvas);
        sprite.setTexture(fresh.get());
        shown = fresh.get();
    }
    shownTexture_ = shown;
    shownGeneration_ = shown->generation();
    unshown_ = Unshown{&canvas};
}

void ToviDrawManager::onClearDrawImage(const std::string& file) {
    for (DrawImageIcon& icon : canvasCache_)
        if (icon.name == file) {
            icon.image = Image::load(file);
            if (unshown_.canvas == &icon.image)
                unshown_ = Unshown{};
        }
}

void ToviDrawManager::decodePointVector(Vec2 p) {
    const float r = static_cast<float>(getRadius());
    stamps_.push_back(DrawRect{static_cast<int>(p.x - r), static_cast<int>(p.x + r),
                               static_cast<int>(p.y - r), static_cast<int>(p.y + r), static_cast<int>(p.x),
                               static_cast<int>(p.y), true});
}

void ToviDrawManager::decodeLineVector(Vec2 p, bool stepInY) {
    const float r = static_cast<float>(getRadius());
    // The copy rule paints with wider strips: it has no soft edge to hide the gaps.
    const float k = getDrawType() == DRAW_COPY ? 5.0f : 0.0f;
    const float halfW = stepInY ? r : k, halfH = stepInY ? k : r;
    stamps_.push_back(DrawRect{static_cast<int>(p.x - halfW), static_cast<int>(p.x + halfW),
                               static_cast<int>(p.y - halfH), static_cast<int>(p.y + halfH),
                               static_cast<int>(p.x), static_cast<int>(p.y), false});
}

void ToviDrawManager::onDecodeDrawImage(Vec2 from, Vec2 to) {
    decodePointVector(to);
    if (!getIsAuto())
        return;
    const float dx = to.x - from.x, dy = to.y - from.y;
    const int ax = std::abs(static_cast<int>(dx)), ay = std::abs(static_cast<int>(dy));
    const float slope = dy / dx;
    if (ay < ax) {
        for (int i = 0; i <= ax; ++i) {
            const float s = dx > 0 ? static_cast<float>(i) : -static_cast<float>(i);
            decodeLineVector(Vec2{from.x + s, from.y + s * slope}, false);
        }
    } else {
        for (int i = 0; i <= ay; ++i) {
            const float s = dy > 0 ? static_cast<float>(i) : -static_cast<float>(i);
            // The first strip always passes through `from`, also when to equals from.
            const float sx = s == 0.0f ? 0.0f : s / slope;
            decodeLineVector(Vec2{from.x + sx, from.y + s}, true);
        }
    }
}
