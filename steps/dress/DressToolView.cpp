// DressToolView: the taps on the tools, the paint strokes of the two pens and the pen hint.
#include "steps/dress/DressToolView.h"

#include "kit/ToviDrawManager.h"
#include "shell/ToviReaderManager.h"
#include "state/ToviData.h"
#include "steps/dress/DressView.h"

#include <engine/Actions.h>
#include <engine/Sprite.h>

#include <filesystem>

using namespace engine;

WeakRef<DressToolView> DressToolView::DressToolViewInstance;

// One pen: the list it opens, how its dragged copy is held, where its tip paints relative to
// the finger, and what it paints onto which layer.
struct DressToolView::Pen {
    const char* name;
    DRESS_LIST list;
    Vec2 anchor; // of the dragged copy
    Vec2 tipAt;  // the tip picture's place in the copy
    Vec2 brush;  // brush point = finger + (-w * brush.x * sx, +h * brush.y * sy)
    const FaceLayer& layer;
    std::string (*tipPicture)(const ToviData&);
    std::string (*sourcePicture)(const ToviData&);
};

namespace {
std::string colourTip(const ToviData& data) {
    return "4/shiyong/yanse" + std::to_string(data.getYanSe()) + ".png";
}
std::string stickerTip(const ToviData& data) {
    return "4/shiyong/tietu" + std::to_string(data.getTieTu()) + ".png";
}
std::string colouredTeeth(const ToviData& data) {
    const int shape = data.getYaChi();
    return SaveFaceView::getTeethPicture("4/zhuangban/yachi" + std::to_string(shape) + "/", shape,
                                         data.getYanSe());
}
std::string sticker(const ToviData& data) {
    return "4/zhuangban/tietu/tietu" + std::to_string(data.getTieTu()) + ".png";
}

// With these anchors the brush point is the copy's left edge at 72 % of its height (colour
// pen) or its upper-left corner (sticker pen).
const DressToolView::Pen kPens[] = {
    {"yanse_",
     DRESS_LIST_YANSE,
     {0.78f, 0.1f},
     {-0.19f, 66.02f},
     {0.78f, 0.62f},
     SaveFaceView::kColourLayer,
     colourTip,
     colouredTeeth},
    {"tietu_",
     DRESS_LIST_TIETU,
     {1.0f, 0.0f},
     {60.54f, 71.89f},
     {1.0f, 1.0f},
     SaveFaceView::kStickerLayer,
     stickerTip,
     sticker},
};

const DressToolView::Pen* penNamed(const Node* node) {
    if (!node)
        return nullptr;
    for (const auto& pen : kPens)
        if (node->getName() == pen.name)
            return &pen;
    return nullptr;
}

// The list each tool opens when tapped.
constexpr struct {
    const char* tool;
    DRESS_LIST list;
} kToolLists[] = {
    {"yachi_", DRESS_LIST_YACHI},
    {"yanse_", DRESS_LIST_YANSE},
    {"tietu_", DRESS_LIST_TIETU},
};
} // namespace

void DressToolView::onRun() {
    addUINode(ToviReaderManager::getNodeFromStudio("4_ui.csb", ALIGN_CENTER_BOTTOM, SCALE_SMALL));
    DressToolViewInstance = this;
}

void DressToolView::onExit() {
    ToviDrawManager* draw = ToviDrawManager::getInstance();
    for (const FaceLayer* layer : {&SaveFaceView::kColourLayer, &SaveFaceView::kStickerLayer}) {
        draw->onClearDrawImage(layer->childCanvas);
        draw->onClearDrawImage(layer->catCanvas);
    }
    ToolView::onExit();
}

DressView* DressToolView::getDressView() const {
    return dynamic_cast<DressView*>(getParent());
}

Node* DressToolView::getTool(const std::string& name) const {
    return getUIPart("tool/tool1/" + name);
}

// ---- taps

void DressToolView::onToolClick(Touch*) {
    DressView* view = getDressView();
    Node* click = getClickNode();
    if (!view || !click)
        return;
    for (const auto& entry : kToolLists)
        if (click->getName() == entry.tool)
            view->onAddList(entry.list);
}

// ---- painting

bool DressToolView::onToolDropBegan(Touch* touch) {
    Node* click = getClickNode();
    const Pen* pen = penNamed(click);
    // The shape tool is never dragged; its touch may still end as a tap.
    if (!pen)
        return false;
    setDropNode(click);
    onDropBegin(touch, "", false, false);
    Sprite* copy = getDropingView();
    if (copy)
        copy->setAnchorPoint(pen->anchor);
    DressView* view = getDressView();
    if (view && view->getCurrentList() != pen->list)
        view->onAddList(pen->list);
    if (copy) {
        const std::string picture = pen->tipPicture(*ToviData::getInstance());
        auto tip = Sprite::create(picture);
        tip->setName(std::filesystem::path(picture).stem().string());
        tip->setPosition(pen->tipAt);
        copy->addChild(tip);
    }
    ToviDrawManager::getInstance()->onDrawBegan(touch->getLocation());
    return true;
}

void DressToolView::onToolDropMoved(Touch* touch) {
    if (!getDropNode())
        return;
    if (const Pen* pen = penNamed(getDropNode())) {
        Vec2 brush = touch->getLocation();
        if (const Sprite* copy = getDropingView()) {
            const Size size = copy->getContentSize();
            brush += Vec2{-size.width * pen->brush.x * copy->getScaleX(),
                          size.height * pen->brush.y * copy->getScaleY()};
        }
        onPaint(*pen, brush);
    }
    onDropMove(touch);
}

void DressToolView::onPaint(const Pen& pen, Vec2 brush) {
    DressView* view = getDressView();
    if (!view)
        return;
    const ToviData& data = *ToviData::getInstance();
    const std::string source = pen.sourcePicture(data);
    const std::string part = std::string("/") + pen.layer.part;
    // One stroke paints whichever patient's teeth lie under the tip, both when it crosses.
    const std::pair<std::string, const char*> canvases[] = {
        {SaveFaceView::kChildFace + part, pen.layer.childCanvas},
        {SaveFaceView::kCatFace + part, pen.layer.catCanvas},
    };
    for (const auto& [path, canvas] : canvases) {
        auto* sprite = dynamic_cast<Sprite*>(view->getUIPart(path));
        if (!getIsClickNode(sprite, brush))
            continue;
        ToviDrawManager::getInstance()->onDrawImage(sprite, brush, canvas, source, DRAW_COVER, kBrushRadius,
                                                    true);
        onPlayEffect("tumo.mp3");
    }
}

void DressToolView::onToolDropEnded(Touch* touch) {
    if (!getDropNode())
        return;
    if (penNamed(getDropNode()))
        ToviDrawManager::getInstance()->onDrawEnd();
    onDropEnd(touch);
}

// ---- the pen hint

void DressToolView::onForeverJumpTool(const std::string& name) {
    Node* colour = getTool("yanse_");
    Node* sticker = getTool("tietu_");
    const ToviData& data = *ToviData::getInstance();
    if (name == "yanse_") {
        onPulse(colour, colourTip(data));
        onRest(sticker, kStickerPenRest);
    } else if (name == "tietu_") {
        onRest(colour, kColourPenRest);
        onPulse(sticker, stickerTip(data));
    } else if (name == "yanchi_") {
        onRest(colour, kColourPenRest);
        onRest(sticker, kStickerPenRest);
    }
}

void DressToolView::onPulse(Node* pen, const std::string& flag) {
    if (!pen)
        return;
    if (auto* picture = dynamic_cast<Sprite*>(pen->getChildByName("flag")))
        picture->setTexture(flag);
    // A pulse already running is replaced, so that repeated choices do not pile up pulses.
    pen->stopAllActions();
    pen->runAction(forever(seq(ScaleTo::create(0.5, 1.0f), ScaleTo::create(0.5, 1.2f))));
}

void DressToolView::onRest(Node* pen, float scale) {
    if (!pen)
        return;
    pen->stopAllActions();
    pen->setScale(scale);
}
