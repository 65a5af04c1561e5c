// ToviDrawManager: strokes, the stamp list and the texture throttle.
#include "kit/ToviDrawManager.h"

#include "platform/GameSingletons.h"

#include <engine/Texture.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

using namespace engine;

ToviDrawManager* ToviDrawManager::getInstance() {
    static ToviDrawManager* instance = nullptr;
    return GameSingletons::get(instance, [] { return new ToviDrawManager(); });
}

// Only the start is noted here. The first step after it draws its path from this point; without
// the call, that path would begin where the previous stroke stopped.
void ToviDrawManager::onDrawBegan(Vec2 worldPoint) {
    lastPoint_ = worldPoint;
}

void ToviDrawManager::onDrawImage(Sprite* sprite, Vec2 worldPoint, const std::string& canvasFile,
                                  const std::string& sourceFile, DRAWTYPE type, int radius, bool isAuto) {
    if (!sprite)
        return;
    // The brush settings must be in place before the stamps are made: the stamp methods read the
    // radius, the rule and the path-filling flag back through the getters.
    setIsAuto(isAuto);
    setRadius(radius);
    setDrawType(type);
    setInitImage(getInitImageIcon(canvasFile));
    setDrawImage(getDrawImageIcon(sourceFile));

    stamps_.clear();
    // A sprite with no area on screen (zero scale on the way) has no node space to paint in.
    if (const auto toNode = sprite->worldToNodeTransform())
        onDecodeDrawImage(toNode->apply(lastPoint_), toNode->apply(worldPoint));
    // The point is kept in world space and converted anew on each step. It advances even when
    // nothing could be stamped, so a later path does not reach back over the skipped part.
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
    // An unknown rule paints nothing, and a changed_ left over from an earlier step must not
    // trigger a rebuild.
    default:
        changed_ = false;
        break;
    }
    stamps_.clear();
    // Steps that change nothing count too. After a rebuild the count runs 1, 2, 3, and the third
    // step may show the canvas; if that one changed no pixel, the count goes on and the next step
    // that does shows it at once.
    setDrawLockNum(getDrawLockNum() + 1);

    if (changed_ && getDrawLockNum() > 2) {
        setDrawLockNum(0);
        showCanvas(*sprite);
    }
}

void ToviDrawManager::noteStamps() {
    if (stamps_.empty())
        return;
    // Starting from a real stamp keeps the origin out of the bounds. Stamps covering x 40 to 60
    // and x 55 to 80 give 40 to 80.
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
        // The rectangle is inclusive, hence the + 1: left 10 and right 19 copy 10 columns. Its top
        // is the smaller row number, unlike in DrawRect, where y points up. When left exceeds
        // right there is nothing to copy.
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
    // Read after the update, so that the manager's own copying is not taken for a change made by
    // someone else at the next call.
    shownGeneration_ = shown->generation();
    unshown_ = Unshown{&canvas};
}

void ToviDrawManager::onClearDrawImage(const std::string& file) {
    for (DrawImageIcon& icon : canvasCache_)
        if (icon.name == file) {
            icon.image = Image::load(file);
            // The new picture sits at the same address, so showCanvas would take the shown texture
            // for a match and patch only a rectangle of it. Forgetting the canvas forces a fresh
            // texture from the whole picture.
            if (unshown_.canvas == &icon.image)
                unshown_ = Unshown{};
        }
}

namespace {

// Far beyond any canvas and within int range: node-space points of a sprite drawn at a tiny
// scale can be huge, and casting a float beyond int range is undefined.
constexpr float kFar = 1 << 30;

int toInt(float v) {
    v = v < kFar ? v : kFar; // a NaN goes to kFar too
    v = v > -kFar ? v : -kFar;
    return static_cast<int>(v);
}

// Whether a strip centred there can be cast to pixels as it is; one that cannot lies far
// from every canvas and paints nothing.
bool castable(Vec2 p) {
    return std::fabs(p.x) < kFar && std::fabs(p.y) < kFar;
}

// The whole steps, |trunc(d)|, of a move of d along one axis (none for a move that is no number).
long stepsOf(float d) {
    const float steps = std::fabs(d);
    if (steps < kFar)
        return static_cast<long>(steps);
    return steps >= kFar ? static_cast<long>(kFar) : 0;
}

// The steps i in [0, count] whose strip, centred at start + i (or start - i when `back`) on the
// stepping axis and `half` pixels wide to each side, can touch the pixels [low, high] of that
// axis: the strips beyond them would paint nothing. The bound is widened by more than the
// float rounding of the strips' centres, so that no strip that paints is left out.
std::pair<long, long> stepsOver(double start, bool back, double half, double low, double high, long count) {
    // The centres that can reach the canvas lie within its size of 0, so the steps that lead
    // there are about |start|: their rounding is a few parts in ten million of that.
    const double margin = half + 2 + (2 * std::fabs(start) + high - low) * 1e-6;
    const double from = back ? start - high - margin : low - margin - start;
    const double to = back ? start - low + margin : high + margin - start;
    const double first = std::max(0.0, std::ceil(from)),
                 last = std::min(static_cast<double>(count), std::floor(to));
    if (!(first <= last))
        return {1, 0};
    return {static_cast<long>(first), static_cast<long>(last)};
}

} // namespace

template <class Centre>
void ToviDrawManager::addStrips(long first, long last, bool stepInY, Centre centreAt) {
    // The path is straight: when its ends can be cast, so can every strip between them.
    const bool allCastable = first > last || (castable(centreAt(first)) && castable(centreAt(last)));
    for (long i = first; i <= last; ++i)
        if (const Vec2 centre = centreAt(i); allCastable || castable(centre))
            decodeLineVector(centre, stepInY);
}

void ToviDrawManager::decodePointVector(Vec2 p) {
    const float r = static_cast<float>(getRadius());
    stamps_.push_back(DrawRect{toInt(p.x - r), toInt(p.x + r), toInt(p.y - r), toInt(p.y + r), toInt(p.x),
                               toInt(p.y), true});
}

void ToviDrawManager::decodeLineVector(Vec2 p, bool stepInY) {
    const float r = static_cast<float>(getRadius());
    // The copy rule paints with wider strips: it has no soft edge to hide the gaps.
    const float k = stripHalfWidth();
    const float halfW = stepInY ? r : k, halfH = stepInY ? k : r;
    // The path's centres come within int range (castable), so the casts are the plain ones.
    stamps_.push_back(DrawRect{static_cast<int>(p.x - halfW), static_cast<int>(p.x + halfW),
                               static_cast<int>(p.y - halfH), static_cast<int>(p.y + halfH),
                               static_cast<int>(p.x), static_cast<int>(p.y), false});
}

float ToviDrawManager::stripHalfWidth() const {
    return getDrawType() == DRAW_COPY ? 5.0f : 0.0f;
}

void ToviDrawManager::onDecodeDrawImage(Vec2 from, Vec2 to) {
    decodePointVector(to);
    if (!getIsAuto())
        return;
    const float dx = to.x - from.x, dy = to.y - from.y;
    const long ax = stepsOf(dx), ay = stepsOf(dy);
    const float slope = dy / dx;
    // Only the strips that can reach the canvas are made: a move is bounded by the canvas's
    // size, whatever its length in node space (at a tiny sprite scale, millions of points).
    const Image* canvas = getInitImage();
    const auto reach = [&](double start, bool back, long count, double high) {
        return canvas ? stepsOver(start, back, stripHalfWidth(), 0, high, count)
                      : std::pair<long, long>{0, count};
    };
    if (ay < ax) {
        const auto [first, last] = reach(from.x, dx < 0, ax, canvas ? canvas->width : 0);
        addStrips(first, last, false, [&](long i) {
            const float s = dx > 0 ? static_cast<float>(i) : -static_cast<float>(i);
            return Vec2{from.x + s, from.y + s * slope};
        });
    } else {
        const auto [first, last] = reach(from.y, dy < 0, ay, canvas ? canvas->height : 0);
        addStrips(first, last, true, [&](long i) {
            const float s = dy > 0 ? static_cast<float>(i) : -static_cast<float>(i);
            // The first strip always passes through `from`, also when to equals from.
            const float sx = s == 0.0f ? 0.0f : s / slope;
            return Vec2{from.x + sx, from.y + s};
        });
    }
}
