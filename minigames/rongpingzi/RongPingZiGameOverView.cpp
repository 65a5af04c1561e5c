// RongPingZiGameOverView: the score, the coins, and what comes next.
#include "minigames/rongpingzi/RongPingZiGameOverView.h"

#include "minigames/rongpingzi/RongPingZiData.h"
#include "minigames/rongpingzi/RongPingZiView.h"
#include "shell/ToviMiniGameLayer.h"
#include "shell/ToviReaderManager.h"
#include "state/ToviData.h"
#include "state/ToviLocalManager.h"

#include <engine/Label.h>

#include <string>

using namespace engine;

void RongPingZiGameOverView::onRun() {
    addGrayLayer();
    addUINode(ToviReaderManager::getNodeFromStudio680_1024("minigame/rongpingzi/gameover.csb", ALIGN_CENTER,
                                                           SCALE_SMALL));
    onChangeScore(RongPingZiData::getInstance()->getScore());
}

void RongPingZiGameOverView::onChangeScore(int score) {
    const int coins = score * kCoinsPerPoint;
    if (auto* text = dynamic_cast<Label*>(getUIPart("score")))
        text->setString(std::to_string(score));
    ToviData* data = ToviData::getInstance();
    data->changeCoinNum(coins);
    ToviLocalManager::getInstance()->onWriteLocal();
    if (auto* text = dynamic_cast<Label*>(getUIPart("coin")))
        text->setString(std::to_string(coins));
}

bool RongPingZiGameOverView::onTouchBegan(Touch* touch, Event*) {
    setClickNode(nullptr);
    for (const char* name : {"back", "again"}) {
        Node* button = getUIPart(name);
        if (getIsClickNode(button, touch->getLocation())) {
            setClickNode(button);
            break;
        }
    }
    return true;
}

void RongPingZiGameOverView::onTouchEnded(Touch*, Event*) {
    Node* click = getClickNode();
    Node* game = getParent();
    if (!click || !game)
        return;
    // Either way the game view goes, and this view with it: it stays alive to the end.
    RefPtr<Node> keep(this);
    const std::string name = click->getName();
    setClickNode(nullptr);
    if (name == "back") {
        ToviMiniGameLayer::getInstance()->removeMiniGame(game);
    } else if (name == "again") {
        game->removeFromParent();
        ToviMiniGameLayer::getInstance()->addMiniGame(RongPingZiView::create());
    }
}
