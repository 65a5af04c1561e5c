// SelectGameView: the chooser's buttons and the start of a game.
#include "minigames/SelectGameView.h"

#include "minigames/dishu/DaDiShuView.h"
#include "minigames/jieshuiguo/JieShuiGuoView.h"
#include "minigames/rongpingzi/RongPingZiView.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviMiniGameLayer.h"
#include "shell/ToviReaderManager.h"
#include "shell/ToviUiLayer.h"
#include "state/ToviSDKManager.h"

using namespace engine;

// Shows the chooser and turns the pressed button into a new game. The press claims one of four
// named buttons; the lift creates the matching view, hands it to the mini-game layer and removes
// the chooser. Entering and leaving the scene hide and show the effect layer, so the two calls
// must stay paired.
void SelectGameView::open() {
    ToviUiLayer::getInstance()->addChild(create().get());
}

void SelectGameView::onRun() {
    addGrayLayer();
    addUINode(
        ToviReaderManager::getNodeFromStudio680_1024("minigame/selectgame.csb", ALIGN_CENTER, SCALE_SMALL));
    ToviSDKManager::showCBInterstial();
}

void SelectGameView::onEnter() {
    ToviEffectLayer::getInstance()->setVisible(false);
    ToviUIView::onEnter();
}

void SelectGameView::onExit() {
    // The layer is made visible whatever its state was before the chooser came up.
    ToviEffectLayer::getInstance()->setVisible(true);
    ToviUIView::onExit();
}

bool SelectGameView::onTouchBegan(Touch* touch, Event*) {
    claimFirstHitButton(touch->getLocation(), {"close", "jieshuiguo", "dadishu", "rongpingzi"});
    // Touches beside the buttons are taken too, so that the views below do not get them.
    return true;
}

void SelectGameView::onTouchEnded(Touch*, Event*) {
    Node* click = getClickNode();
    if (!click)
        return;
    const std::string name = click->getName();
    setClickNode(nullptr);
    RefPtr<Node> game;
    if (name == "jieshuiguo") {
        game = JieShuiGuoView::create();
    } else if (name == "dadishu") {
        game = DaDiShuView::create();
    } else if (name == "rongpingzi") {
        game = RongPingZiView::create();
    } else if (name != "close") {
        // A button of any other name leaves the chooser open, whereas "close" passes on with no
        // game and only removes the chooser.
        return;
    }
    // The chooser may hold the last reference to itself: keep it alive until this handler ends.
    RefPtr<Node> keep(this);
    if (game)
        ToviMiniGameLayer::getInstance()->addMiniGame(game.get());
    removeFromParent();
}
