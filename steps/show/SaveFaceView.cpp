// SaveFaceView: the tooth shape on both faces, the fly-in of a shape icon, and the capture and
// restore of the decorated faces.
#include "steps/show/SaveFaceView.h"

#include "kit/ToviDrawManager.h"
#include "kit/ToviListIconView.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviEffectManager.h"
#include "shell/ToviScreenManager.h"
#include "state/ToviData.h"

#include <engine/Actions.h>
#include <engine/Director.h>
#include <engine/RenderTexture.h>
#include <engine/Sprite.h>

#include <filesystem>

using namespace engine;

namespace {
// A node's position is given in its parent's space, so the parent does the conversion. A node
// without a parent already has its position in world terms.
Vec2 worldPosition(const Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                             : node->getPosition();
}

RenderTexture* savedFace(bool cat) {
    ToviData* data = ToviData::getInstance();
    return cat ? data->getSaveMaoFace() : data->getSaveFace();
}

void setSavedFace(bool cat, RenderTexture* canvas) {
    ToviData* data = ToviData::getInstance();
    if (cat)
        data->setSaveMaoFace(canvas);
    else
        data->setSaveFace(canvas);
}
} // namespace

// ---- the tooth shape

std::string SaveFaceView::getTeethPicture(const std::string& folder, int shape, int variant) {
    // Shape 3 with variant 1 in folder "4/zhuangban/yachi/" gives
    // "4/zhuangban/yachi/yachi3_1.png".
    return folder + "yachi" + std::to_string(shape) + "_" + std::to_string(variant) + ".png";
}

void SaveFaceView::addDressUpYaChi(bool withEffect, ToviListIconView* icon, Vec2 from) {
    Node* child = getUIPart(std::string(kChildFace) + "/yachi");
    Node* cat = getUIPart(std::string(kCatFace) + "/yachi");
    // With an icon nothing changes yet: the landing callback in addListIcon calls this method
    // again without one, and with the effect on whatever withEffect was here. The shape is read
    // from ToviData only in that second call, so it must be stored before the icon lands.
    if (icon) {
        addListIcon(child, icon, from, "dressup_yachi");
        return;
    }
    const std::string picture = getTeethPicture("4/zhuangban/yachi/", ToviData::getInstance()->getYaChi(), 1);
    for (Node* teeth : {child, cat}) {
        if (!teeth)
            continue;
        // The old shape goes first, or pictures would pile up with each choice.
        teeth->removeAllChildren();
        auto shape = Sprite::create(picture);
        shape->setName(std::filesystem::path(picture).stem().string());
        teeth->addChild(shape);
    }
    // Colour painted on the former shape must not stay on the new one.
    onWipeLayer(kColourLayer);
    if (withEffect && child)
        ToviEffectManager::getInstance()->addDressUpPar(child);
}

void SaveFaceView::onWipeLayer(const FaceLayer& layer) {
    const std::string part = std::string("/") + layer.part;
    // A missing sprite, or a node of another type, is skipped, but both canvases are still cleared
    // below.
    if (auto* sprite = dynamic_cast<Sprite*>(getUIPart(kChildFace + part)))
        sprite->setTexture(layer.childCanvas);
    if (auto* sprite = dynamic_cast<Sprite*>(getUIPart(kCatFace + part)))
        sprite->setTexture(layer.catCanvas);
    ToviDrawManager::getInstance()->onClearDrawImage(layer.childCanvas);
    ToviDrawManager::getInstance()->onClearDrawImage(layer.catCanvas);
}

void SaveFaceView::addListIcon(Node* target, ToviListIconView* icon, Vec2 from, const std::string& name) {
    if (!target || !icon)
        return;
    auto flying = Sprite::create(icon->getFileName());
    flying->setName(std::filesystem::path(icon->getFileName()).stem().string());
    ToviEffectLayer* effect = ToviEffectLayer::getInstance();
    effect->addChild(flying);
    // The picture hangs on the effect layer, so both ends of the flight are converted from world
    // space to that layer's space.
    flying->setPosition(effect->convertToNodeSpace(from));
    flying->setScale(ToviScreenManager::getScreenSmallScale());

    // A quarter of the flight, 0.15 s, is one half turn; two make a turn of 0.3 s, and the repeat
    // fills the 0.6 s of the move.
    const double half = kFlyTime / 4;
    WeakRef<Sprite> weakFlying(flying.get());
    // The angles are absolute, so the rotation goes back to 0 after each turn; left at 360, the
    // second pass would not start a fresh turn.
    flying->runAction(
        Repeat::create(seq(RotateTo::create(half, 180.0f), RotateTo::create(half, 360.0f), call([weakFlying] {
                               if (Sprite* s = weakFlying.get())
                                   s->setRotation(0.0f);
                           })),
                       2));
    // The flight runs on the effect layer and can outlast this view; the teeth are then left alone
    // and only the picture is removed.
    WeakRef<SaveFaceView> self(this);
    flying->runAction(seq(MoveTo::create(kFlyTime, effect->convertToNodeSpace(worldPosition(target))),
                          call([self, name, weakFlying] {
                              if (self && name == "dressup_yachi")
                                  self->addDressUpYaChi(true, nullptr, {});
                              if (Sprite* s = weakFlying.get())
                                  s->removeFromParent();
                          })));
}

// ---- capture and restore

void SaveFaceView::onSaveFace() {
    captureFace(kChildFace, false);
}

void SaveFaceView::onSaveMaoFace() {
    captureFace(kCatFace, true);
}

void SaveFaceView::addSaveFace() {
    restoreFace(kChildFace, false);
}

void SaveFaceView::addSaveMaoFace() {
    restoreFace(kCatFace, true);
}

void SaveFaceView::captureFace(std::string_view path, bool cat) {
    // Without a face the method returns before the stored canvas is cleared, so an earlier capture
    // survives.
    Node* face = getUIPart(path);
    if (!face)
        return;
    setSavedFace(cat, nullptr);
    const Size win = Director::instance().getWinSize();
    auto canvas = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    canvas->setName(kSavedFaceName);
    setSavedFace(cat, canvas.get());

    // The face is drawn as it is shown, with its ancestors' placement and scale, so that the
    // canvas holds it pixel for pixel as the screen does.
    if (canvas->begin()) {
        // The parent's transform is passed because the visit applies the face's own on top.
        canvas->visitNode(face, face->getParent()->nodeToWorldTransform());
        canvas->end();
    }
    // The face's middle (its anchor) becomes the canvas's origin.
    const Vec2 middle = worldPosition(face);
    // The anchor is a fraction of the window: a middle at (250, 250) in a 1000 by 500 window gives
    // (0.25, 0.5).
    if (win.width > 0 && win.height > 0)
        canvas->getSprite()->setAnchorPoint({middle.x / win.width, middle.y / win.height});
    const Size size = face->getContentSize();
    // Records the face's size as scaled on screen, which restoreFace divides by to undo that
    // scale.
    canvas->setContentSize({size.width * ToviScreenManager::getScreenNodeScaleX(face),
                            size.height * ToviScreenManager::getScreenNodeScaleY(face)});
    addChild(canvas);
}

void SaveFaceView::restoreFace(std::string_view path, bool cat) {
    // Holds the canvas through the removals below, since it may already be a child of this very
    // face.
    RefPtr<RenderTexture> canvas(savedFace(cat));
    Node* face = getUIPart(path);
    if (!canvas || !face)
        return;
    face->removeAllChildren();
    // A node can have only one parent, and after a capture the canvas still hangs under the view
    // that took it.
    if (canvas->getParent())
        canvas->removeFromParent();
    face->addChild(canvas);
    const Size size = face->getContentSize();
    canvas->setPosition(size.width * 0.5f, size.height * 0.5f);
    const Size shot = canvas->getContentSize();
    if (shot.width > 0 && shot.height > 0) {
        // A face 300 wide captured at scale 0.5 has a shot 150 wide, so the canvas is enlarged by
        // 2 to fill the face again.
        canvas->setScaleX(size.width / shot.width);
        canvas->setScaleY(size.height / shot.height);
    }
}
