// MiniGameOverView: the result, the coins, "back" and "again".
#include "minigames/MiniGameOverView.h"

#include "shell/ToviMiniGameLayer.h"
#include "shell/ToviReaderManager.h"
#include "state/ToviData.h"
#include "state/ToviLocalManager.h"

#include <engine/Label.h>

using namespace engine;

// Fills the dialog from the subclass's layout and settles the ended game. onChangeScore does the
// paying, while the touch handlers work as a pair: the press has the base view remember a button,
// and the lift acts on it and forgets it. setGameView must have been called before a button can
// act, because the lift gives up without a live game view.
void MiniGameOverView::onRun() {
    addGrayLayer();
    addUINode(ToviReaderManager::getNodeFromStudio680_1024(getLayoutFile(), ALIGN_CENTER, SCALE_SMALL));
}

// Every call pays again: with the default rate, two calls with 30 add 60 coins, so call it once
// per ended game.
void MiniGameOverView::onChangeScore(int score) {
    if (auto* text = dynamic_cast<Label*>(getUIPart("score")))
        text->setString(std::to_string(score));
    const int coins = getCoinsForScore(score);
    ToviData* data = ToviData::getInstance();
    // The balance changes before the write, so that the stored data include these coins.
    data->changeCoinNum(coins);
    ToviLocalManager::getInstance()->onWriteLocal();
    if (auto* text = dynamic_cast<Label*>(getUIPart("coin")))
        text->setString(std::to_string(coins));
}

bool MiniGameOverView::onTouchBegan(Touch* touch, Event*) {
    claimFirstHitButton(touch->getLocation(), {"back", "again"});
    return true;
}

void MiniGameOverView::onTouchEnded(Touch*, Event*) {
    Node* click = getClickNode();
    if (!click)
        return;
    const std::string name = click->getName();
    setClickNode(nullptr);
    // A strong reference keeps the game valid while it is being taken out of its parent.
    RefPtr<Node> game(gameView_.get());
    if (!game)
        return;
    // Both buttons remove the game view and this dialog with it: keep it alive until the end.
    RefPtr<Node> keep(this);
    if (name == "back") {
        ToviMiniGameLayer::getInstance()->removeMiniGame(game.get());
    } else if (name == "again") {
        game->removeFromParent();
        ToviMiniGameLayer::getInstance()->addMiniGame(createNewGame().get());
    }
}
