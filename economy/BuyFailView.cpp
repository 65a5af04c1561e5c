// BuyFailView: the way from an empty purse to the mini-games.
#include "economy/BuyFailView.h"

#include "economy/EconomyHooks.h"
#include "shell/ToviReaderManager.h"

using namespace engine;

// Loads the dialog's layout, claims the touched button when a touch begins and acts on its name
// when it ends.
void BuyFailView::onRun() {
    addGrayLayer();
    addUINode(
        ToviReaderManager::getNodeFromStudio680_1024("ministore/buyfail.csb", ALIGN_CENTER, SCALE_SMALL));
}

bool BuyFailView::onTouchBegan(Touch* touch, Event*) {
    claimFirstHitButton(touch->getLocation(), {"close", "minigame"});
    return true;
}

void BuyFailView::onTouchEnded(Touch*, Event*) {
    Node* click = getClickNode();
    if (!click)
        return;
    // The name is copied, so `click` is not needed once the chooser has opened.
    const std::string name = click->getName();
    if (name == "minigame")
        economyHooks().openGameChooser();
    if (name == "close" || name == "minigame")
        removeFromParent();
}
