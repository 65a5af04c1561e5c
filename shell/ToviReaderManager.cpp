// ToviReaderManager: scale and alignment rules of loaded layouts.
#include "shell/ToviReaderManager.h"

#include "shell/ToviScreenManager.h"

#include <engine/Actions.h>
#include <engine/Director.h>
#include <engine/LayoutReader.h>
#include <engine/Timeline.h>

using namespace engine;

namespace {

// Turns a layout file into a node fitted to the window. Each loader passes its root to fit
// together with the design size it was drawn for, which selects the scale factors and gives the
// size used for alignment. The action loader also starts the timeline on the fitted node.
struct Design {
    float width;
    float height;
    bool portrait;
};

// Portrait layouts use the factors for the swapped design size. SCALE_NONE and unknown values keep
// the scale the layout was loaded with.
void applyScale(Node& node, int scale, bool portrait) {
    using SM = ToviScreenManager;
    switch (scale) {
    case SCALE_BIG:
        node.setScale(portrait ? SM::getScreenBigScale680_1024() : SM::getScreenBigScale());
        break;
    case SCALE_SMALL:
        node.setScale(portrait ? SM::getScreenSmallScale680_1024() : SM::getScreenSmallScale());
        break;
    case SCALE_FULL:
        node.setScale(portrait ? SM::getScreenFullScaleX680_1024() : SM::getScreenFullScaleX(),
                      portrait ? SM::getScreenFullScaleY680_1024() : SM::getScreenFullScaleY());
        break;
    case SCALE_FULL_X:
        node.setScale(portrait ? SM::getScreenFullScaleX680_1024() : SM::getScreenFullScaleX());
        break;
    case SCALE_FULL_Y:
        node.setScale(portrait ? SM::getScreenFullScaleY680_1024() : SM::getScreenFullScaleY());
        break;
    default:
        break;
    }
}

void applyAlign(Node& node, int align, const Design& design) {
    const Size win = Director::instance().getWinSize();
    const float w = win.width, h = win.height;
    // The size comes from the design, not from the node's content. In a 2048 by 1536 window,
    // SCALE_SMALL gives 2, so a landscape layout measures 2048 by 1360; ALIGN_LEFT_TOP then puts
    // it at y = 176 and ALIGN_LEFT_CENTER at 88.
    const float W = node.getScaleX() * design.width;
    const float H = node.getScaleY() * design.height;
    // This is already the answer for ALIGN_LEFT_BOTTOM, and also for ALIGN_NONE and unknown
    // values, which fall to the default.
    node.setPosition(0, 0);
    switch (align) {
    case ALIGN_CENTER:
        if (design.portrait) {
            node.setPosition((w - W) / 2, (h - H) / 2);
        } else {
            // Landscape roots are anchored at their middle, so later scaling grows from the
            // window's centre; portrait roots keep their anchor and are offset by half the space
            // left over.
            node.setAnchorPoint({0.5f, 0.5f});
            node.setPosition(w / 2, h / 2);
        }
        break;
    case ALIGN_LEFT_TOP:
        node.setPosition(0, h - H);
        break;
    case ALIGN_LEFT_CENTER:
        node.setPosition(0, (h - H) / 2);
        break;
    case ALIGN_CENTER_TOP:
        node.setPosition((w - W) / 2, h - H);
        break;
    case ALIGN_RIGHT_BOTTOM:
        node.setPosition(w - W, 0);
        break;
    case ALIGN_RIGHT_TOP:
        node.setPosition(w - W, h - H);
        break;
    case ALIGN_RIGHT_CENTER:
        node.setPosition(w - W, (h - H) / 2);
        break;
    case ALIGN_CENTER_BOTTOM:
        if (design.portrait) {
            node.setPosition((w - W) / 2, 0);
        } else {
            node.setAnchorPoint({0.5f, 0.0f});
            node.setPosition(w / 2, 0);
        }
        break;
    default:
        break;
    }
}

RefPtr<Node> fit(RefPtr<Node> node, int align, int scale, const Design& design) {
    // Scaling has to come first, since applyAlign reads the node's scale to work out its size.
    applyScale(*node, scale, design.portrait);
    applyAlign(*node, align, design);
    return node;
}

constexpr Design kLandscape{1024, 680, false};
constexpr Design kPortrait{680, 1024, true};

} // namespace

RefPtr<Node> ToviReaderManager::getNodeFromStudio(const std::string& fileName, int align, int scale) {
    return fit(LayoutReader::load(fileName), align, scale, kLandscape);
}

RefPtr<Node> ToviReaderManager::getNodeFromStudio680_1024(const std::string& fileName, int align, int scale) {
    return fit(LayoutReader::load(fileName), align, scale, kPortrait);
}

RefPtr<Node> ToviReaderManager::getActionNodeFromStudio(const std::string& fileName, int align, int scale,
                                                        bool loop) {
    auto [root, timeline] = LayoutReader::loadWithTimeline(fileName);
    // The root is moved from here, so the code below must use node.
    RefPtr<Node> node = fit(std::move(root), align, scale, kLandscape);
    timeline->playOn(node, loop);
    // Removal waits for the timeline's full length; a looping layout stays until someone else
    // removes it.
    if (!loop)
        node->runAction(seq(delay(timeline->durationSeconds()), RemoveSelf::create()));
    return node;
}
