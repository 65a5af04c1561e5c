// MiniGamePauseView: "back" and "goon".
#include "minigames/MiniGamePauseView.h"

#include "shell/ToviMiniGameLayer.h"
#include "shell/ToviReaderManager.h"

using namespace engine;

// Puts the dialog over a game and undoes the pause when the player leaves it. showOver pauses the
// given nodes and collects in resumed_ everything to wake later; the lift of a touch on a button
// walks that list and then closes the dialog or leaves the game. The list is only ever added to,
// so one dialog serves one showOver.
void MiniGamePauseView::onRun() {
    addGrayLayer();
    addUINode(ToviReaderManager::getNodeFromStudio680_1024(getLayoutFile(), ALIGN_CENTER, SCALE_SMALL));
}

void MiniGamePauseView::showOver(Node* game, const std::vector<Node*>& toPause,
                                 const std::vector<Node*>& toResume) {
    gameView_ = game;
    for (Node* node : toPause) {
        node->pause();
        // The reference is weak, so a node that goes away while the dialog is up reads as null
        // later.
        resumed_.emplace_back(node);
    }
    for (Node* node : toResume)
        resumed_.emplace_back(node);
    game->addChild(this, 100);
}

bool MiniGamePauseView::onTouchBegan(Touch* touch, Event*) {
    claimFirstHitButton(touch->getLocation(), {"back", "goon"});
    return true;
}

void MiniGamePauseView::onTouchEnded(Touch*, Event*) {
    Node* click = getClickNode();
    if (!click)
        return;
    const std::string name = click->getName();
    setClickNode(nullptr);
    // Leaving the game removes this dialog with it: keep it alive until the handler ends.
    RefPtr<Node> keep(this);
    // Resuming comes before the choice of button, so it also happens on the way out through
    // "back".
    for (const auto& node : resumed_)
        if (node)
            node->resume();
    if (name == "back") {
        if (Node* game = gameView_.get())
            ToviMiniGameLayer::getInstance()->removeMiniGame(game);
    } else if (name == "goon") {
        removeFromParent();
    }
}
