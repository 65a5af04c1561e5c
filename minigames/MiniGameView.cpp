// MiniGameView: the coin count and the way to the mini-games.
#include "minigames/MiniGameView.h"

#include "minigames/SelectGameView.h"
#include "shell/ToviReaderManager.h"
#include "state/ToviData.h"

#include <engine/Label.h>

#include <string>

using namespace engine;

// Keeps the coin number current by polling, not by being told of changes: a timer that runs
// between onEnter and onExit rewrites the text from ToviData. A press claims the button, and the
// lift opens the chooser and drops the claim.
void MiniGameView::onRun() {
    addUINode(ToviReaderManager::getNodeFromStudio680_1024("minigame/minigame.csb", ALIGN_NONE, SCALE_SMALL));
    // Fills in the number at once, before the first timer tick.
    update(0);
}

void MiniGameView::onEnter() {
    schedule([this](float dt) { update(dt); }, "update", 0.1f);
    ToviBaseView::onEnter();
}

void MiniGameView::onExit() {
    unschedule("update");
    ToviBaseView::onExit();
}

void MiniGameView::update(float) {
    // The number is looked up in two steps, the button and then its child "num"; if either is
    // absent, nothing is written.
    Node* button = getUINode() ? getUINode()->getChildByName("minigame") : nullptr;
    if (auto* num = button ? dynamic_cast<Label*>(button->getChildByName("num")) : nullptr)
        num->setString(std::to_string(ToviData::getInstance()->getCoinNum()));
}

bool MiniGameView::onTouchBegan(Touch* touch, Event*) {
    // A touch beside the button is left to the views below.
    return claimFirstHitButton(touch->getLocation(), {"minigame"}) != nullptr;
}

void MiniGameView::onTouchEnded(Touch*, Event*) {
    Node* click = getClickNode();
    if (click && click->getName() == "minigame")
        SelectGameView::open();
    setClickNode(nullptr);
}
