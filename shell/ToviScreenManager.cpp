// ToviScreenManager: screen changes with the loading cover, and the scale factors.
#include "shell/ToviScreenManager.h"

#include "platform/GameSingletons.h"
#include "shell/HomeView.h"
#include "shell/LoadingView.h"
#include "shell/LogoView.h"
#include "shell/MapView.h"
#include "shell/ShellHooks.h"
#include "shell/ToviBgLayer.h"
#include "shell/ToviButtonLayer.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviMainLayer.h"
#include "shell/ToviUiLayer.h"
#include "state/ToviData.h"
#include "state/ToviSDKManager.h"
#include "state/ToviSoundManager.h"

#include <engine/Actions.h>
#include <engine/Director.h>

#include <algorithm>
#include <cmath>

using namespace engine;

// Switches screens by recording the new scene, clearing what the old one left, and then building
// the new view, either at once or under a loading cover whose action sequence paces the steps. The
// build step reads the recorded scene, not an argument, so that must be set first. The rest
// computes scale factors against the 1024 x 680 design and its portrait counterpart, and answers
// questions about a node's scale, reach and visibility on screen from its chain of parents.
const char* sceneName(CURRENTSCENE scene) {
    switch (scene) {
    case NO_SCENE:
        return "NO_SCENE";
    case LOGO_SCENE:
        return "LOGO_SCENE";
    case HOME_SCENE:
        return "HOME_SCENE";
    case MAP_SCENE:
        return "MAP_SCENE";
    case FEED_SCENE:
        return "FEED_SCENE";
    case DENTAL_SCENE:
        return "DENTAL_SCENE";
    case TREATMENT_SCENE:
        return "TREATMENT_SCENE";
    case DRESS_SCENE:
        return "DRESS_SCENE";
    case SHOW_SCENE:
        return "SHOW_SCENE";
    case TROPHY_SCENE:
        return "TROPHY_SCENE";
    }
    // Reached by a value outside the enumerators. With no default in the switch, compilers can
    // warn when a new scene lacks a case.
    return "UNKNOWN_SCENE";
}

ToviScreenManager* ToviScreenManager::getInstance() {
    static ToviScreenManager* instance = nullptr;
    return GameSingletons::get(instance, [] { return new ToviScreenManager(); });
}

namespace {
void clearEffectLayer() {
    ToviEffectLayer* effect = ToviEffectLayer::getInstance();
    // The star flag goes off first, so the layer's tick adds no new stars to the emptied layer.
    effect->setIsScreenStar(false);
    effect->removeClickHead();
    effect->removeMoveHead();
    effect->removeAllChildren();
    effect->removeCricleHead();
}
} // namespace

void ToviScreenManager::changeScene(CURRENTSCENE scene, bool loading) {
    // While the hook reports a newly opened trophy, other scenes are refused. The request is
    // dropped before any state changes, not queued.
    if (scene != TROPHY_SCENE && shellHooks().getIsNewOpenTrophy())
        return;
    // This has to run while current_ still names the old scene and its view is still on the main
    // layer. The view passed may be null.
    if (current_ == DRESS_SCENE)
        shellHooks().captureDressFaces(ToviMainLayer::getInstance()->getUINode());
    current_ = scene;
    ToviSDKManager::hideBanner();
    clearEffectLayer();
    ToviSoundManager::getInstance()->onStopAllEffect();

    // The direct way clears and builds within this call, and leaves the UI layer's children alone.
    if (!loading) {
        ToviMainLayer::getInstance()->removeAllChildren();
        ToviBgLayer::getInstance()->removeAllChildren();
        loadingCallBack();
        return;
    }
    auto cover = LoadingView::create();
    // Added after clearEffectLayer, which would otherwise remove it; 200 puts it above the heads
    // at 101.
    ToviEffectLayer::getInstance()->addChild(cover, 200);
    WeakRef<Node> weakCover(cover.get());
    // Counted from the start, the old views go at 0.3 s, the caches are purged at 0.6 s, the new
    // view is built at 1.1 s and the cover leaves at 1.2 s. Purging after the removal lets the old
    // screen's pictures go, as its nodes no longer hold them.
    cover->runAction(seq(delay(0.3), call([] {
                             ToviMainLayer::getInstance()->removeAllChildren();
                             ToviBgLayer::getInstance()->removeAllChildren();
                             ToviUiLayer::getInstance()->removeAllChildren();
                         }),
                         delay(0.3), call([] { Director::instance().purgeCachedData(); }), delay(0.5),
                         call([] { ToviScreenManager::getInstance()->loadingCallBack(); }), delay(0.1),
                         RemoveSelf::create()));
}

void ToviScreenManager::loadingCallBack() {
    ToviButtonLayer::getInstance()->changeScene();
    ToviData* data = ToviData::getInstance();
    RefPtr<Node> view;
    switch (current_) {
    case LOGO_SCENE:
        view = LogoView::create();
        break;
    case HOME_SCENE:
        ToviSDKManager::showBanner();
        // The entry that finds the flag unset starts the music; later ones ask for an interstitial
        // instead. The flag must therefore be set after this test.
        if (!data->getFirstHome())
            ToviSoundManager::getInstance()->onPlayBgSound("sound/bg.mp3");
        else
            ToviSDKManager::showCBInterstial();
        data->setFirstHome(true);
        ToviEffectLayer::getInstance()->setIsScreenStar(true);
        view = HomeView::create();
        break;
    case MAP_SCENE:
        ToviSDKManager::showBanner();
        view = MapView::create();
        break;
    case FEED_SCENE:
    case DRESS_SCENE:
    case TROPHY_SCENE:
        ToviSDKManager::showBanner();
        ToviSDKManager::showCBInterstial();
        view = current_ == TROPHY_SCENE ? shellHooks().makeTrophyView() : shellHooks().makeStepView(current_);
        break;
    case DENTAL_SCENE:
    case TREATMENT_SCENE:
    case SHOW_SCENE:
        ToviSDKManager::showBanner();
        ToviSDKManager::showAmobInterstial();
        view = shellHooks().makeStepView(current_);
        break;
    case NO_SCENE:
        break;
    }
    // For NO_SCENE the view is still null, which addUINode ignores.
    ToviMainLayer::getInstance()->addUINode(view);
}

// ---- scale factors

namespace {
Size win() {
    return Director::instance().getWinSize();
}
} // namespace

// The larger ratio makes the design cover the window, the smaller one makes it fit inside. A 2048
// x 1020 window has ratios 2 and 1.5, so big is 2 and small is 1.5.
float ToviScreenManager::getScreenBigScale() {
    return std::max(win().width / 1024.0f, win().height / 680.0f);
}
float ToviScreenManager::getScreenSmallScale() {
    return std::min(win().width / 1024.0f, win().height / 680.0f);
}
float ToviScreenManager::getScreenBigScale680_1024() {
    return std::max(win().width / 680.0f, win().height / 1024.0f);
}
float ToviScreenManager::getScreenSmallScale680_1024() {
    return std::min(win().width / 680.0f, win().height / 1024.0f);
}
float ToviScreenManager::getScreenFullScaleX() {
    return win().width / 1024.0f;
}
float ToviScreenManager::getScreenFullScaleY() {
    return win().height / 680.0f;
}
float ToviScreenManager::getScreenFullScaleX680_1024() {
    return win().width / 680.0f;
}
float ToviScreenManager::getScreenFullScaleY680_1024() {
    return win().height / 1024.0f;
}

// Multiplies the node's own scale by that of every ancestor: 0.5 inside a parent at 2 gives 1. A
// null node gives 1.
float ToviScreenManager::getScreenNodeScaleX(const Node* node) {
    float s = 1.0f;
    for (const Node* n = node; n; n = n->getParent())
        s *= n->getScaleX();
    return s;
}

float ToviScreenManager::getScreenNodeScaleY(const Node* node) {
    float s = 1.0f;
    for (const Node* n = node; n; n = n->getParent())
        s *= n->getScaleY();
    return s;
}

float ToviScreenManager::getScreenOutsideX(const Node* node, float x, Turning turning) {
    const Node* parent = node ? node->getParent() : nullptr;
    if (!parent)
        return x;
    // The farthest the node reaches from its anchor point: across, or whatever its turn.
    const Size size = node->getContentSize();
    const Vec2 anchor = node->getAnchorPoint();
    // The longer side of the anchor counts, so an anchor x of 0 reaches the full width. The node's
    // own scale alone is applied, which keeps the reach in the parent's units, like the edge
    // below.
    const float reachX = std::max(anchor.x, 1 - anchor.x) * size.width * std::fabs(node->getScaleX());
    const float reachY = std::max(anchor.y, 1 - anchor.y) * size.height * std::fabs(node->getScaleY());
    // A turning node can point its far corner sideways, hence the diagonal. For 200 x 100 anchored
    // at the centre, the reach is 100 across and about 111.8 for any turn; with the edge at 1024
    // the results are 1125 and about 1136.8.
    const float reach = turning == Turning::Any ? std::hypot(reachX, reachY) : reachX;
    const float edge = parent->convertToNodeSpace({win().width, 0}).x;
    // An x that is already farther out is kept.
    return std::max(x, edge + reach + 1);
}

bool ToviScreenManager::getScreenNodeVisible(const Node* node) {
    if (!node)
        return false;
    // The walk starts at the parent, so the node's own visible flag does not count, and a node
    // without a parent gives true.
    for (const Node* n = node->getParent(); n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return true;
}
