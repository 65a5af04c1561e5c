// RongPingZiPauseView: go on, or back out of the game.
#include "minigames/rongpingzi/RongPingZiPauseView.h"

#include "shell/ToviMiniGameLayer.h"
#include "shell/ToviReaderManager.h"

using namespace engine;

void RongPingZiPauseView::onRun() {
    addGrayLayer();
    addUINode(ToviReaderManager::getNodeFromStudio680_1024("minigame/rongpingzi/pause.csb", ALIGN_CENTER,
                                                           SCALE_SMALL));
}

bool RongPingZiPauseView::onTouchBegan(Touch* touch, Event*) {
    setClickNode(nullptr);
    for (const char* name : {"back", "goon"}) {
        Node* button = getUIPart(name);
        if (getIsClickNode(button, touch->getLocation())) {
            setClickNode(button);
            break;
        }
    }
    return true;
}

void RongPingZiPauseView::onTouchEnded(Touch*, Event*) {
    Node* click = getClickNode();
    Node* game = getParent();
    if (!click || !game)
        return;
    // Leaving the game below removes this view too: it stays alive to the end of the handler.
    RefPtr<Node> keep(this);
    const std::string name = click->getName();
    setClickNode(nullptr);
    game->resume();
    if (name == "back")
        ToviMiniGameLayer::getInstance()->removeMiniGame(game);
    else if (name == "goon")
        removeFromParent();
}
