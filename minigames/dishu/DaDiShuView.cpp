// DaDiShuView: the playfield, spawning, taps, pause and the end of a whack-a-mole game.
#include "minigames/dishu/DaDiShuView.h"

#include "minigames/dishu/DaDiShuGameOverView.h"
#include "minigames/dishu/DaDiShuPauseView.h"
#include "minigames/dishu/DiShuView.h"
#include "shell/ToviReaderManager.h"

#include <engine/Actions.h>
#include <engine/Sprite.h>

#include <algorithm>
#include <cstdlib>

using namespace engine;

namespace {
// Runs a whack-a-mole game on ten holes. updateShow brings up pieces at shrinking intervals and
// onAddDiShu picks a free hole for each; a tap looks for a live piece under the finger, marks it
// as hit and plays the hammer, and a bomb then ends the game. The list diShuList_ ties these
// together: it decides which holes are taken, what can be hit and what a pause stops. Time-out and
// bomb both end in onGameOver, which stops the timers and lets the result dialog follow.
constexpr int kHoles = 10;
constexpr float kShortestGap = 0.8f;

// Holes count from 1, so the layout's nodes are "dishu1" to "dishu10".
Node* holeNode(Node* ui, int hole) {
    return ui ? ui->getChildByName("dishu" + std::to_string(hole)) : nullptr;
}

// A point of `node`'s parent space (its position) in the space of `target`.
Vec2 positionIn(Node* node, Node* target) {
    const Vec2 world =
        node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
    return target->convertToNodeSpace(world);
}
} // namespace

void DaDiShuView::onRun() {
    addUIBgNode(ToviReaderManager::getNodeFromStudio680_1024("minigame/dishu/dadishu_bg.csb", ALIGN_CENTER,
                                                             SCALE_BIG));
    addUINode(ToviReaderManager::getNodeFromStudio680_1024("minigame/dishu/dadishu.csb", ALIGN_CENTER_BOTTOM,
                                                           SCALE_SMALL));
    // The texts are part of the UI node, so they can be written only after it has been added.
    onChangeTimer();
    onChangeScore();
    setIsOver(false);
    WeakRef<DaDiShuView> self(this);
    addPauseButton(this, "minigame/dishu/A2.png", 0, [self](Node* sender) {
        if (self)
            self->onPause(sender);
    });
    // Empties the holes of whatever the layout placed in them.
    for (int hole = 1; hole <= kHoles; ++hole)
        if (Node* node = holeNode(getUINode(), hole))
            node->removeAllChildren();
    updateShow(0);
}

void DaDiShuView::scheduleShow(float interval) {
    schedule([this](float dt) { updateShow(dt); }, "updateShow", interval);
}

void DaDiShuView::onEnter() {
    schedule([this](float dt) { updateTimer(dt); }, "updateTimer", 1.0f);
    scheduleShow(2.0f);
    MiniGamePlayView::onEnter();
}

void DaDiShuView::onExit() {
    unschedule("updateTimer");
    unschedule("updateShow");
    MiniGamePlayView::onExit();
}

// Each round rearms itself 0.05 s shorter than the time that has just passed: 2.0 leads to 1.95,
// while 0.82 would give 0.77 and is held at 0.8. About one round in three brings up a second
// piece.
void DaDiShuView::updateShow(float dt) {
    onAddDiShu();
    if (std::rand() % 3 == 0)
        onAddDiShu();
    unschedule("updateShow");
    scheduleShow(std::max(dt - 0.05f, kShortestGap));
}

void DaDiShuView::onAddDiShu() {
    // With all ten holes taken, the search below would never end.
    if (diShuList_.size() >= kHoles)
        return;
    const auto taken = [this](int hole) {
        return std::any_of(diShuList_.begin(), diShuList_.end(),
                           [hole](const RefPtr<DiShuView>& piece) { return piece->getDiShuPos() == hole; });
    };
    // Draws from 1 to 10 until the hole is free; the check above guarantees that there is one.
    int hole = 0;
    do
        hole = std::rand() % kHoles + 1;
    while (taken(hole));
    auto piece = DiShuView::create();
    piece->setDiShuPos(hole);
    piece->setGameView(this);
    if (Node* node = holeNode(getUINode(), hole)) {
        // The hole counts as free by the list alone, so its node may still have children to clear.
        node->removeAllChildren();
        piece->setPosition(0, 0);
        node->addChild(piece.get());
    }
    // From here the hole stays taken until removeDiShu drops the piece from the list.
    diShuList_.push_back(piece);
}

// Gives the hole free again and releases the list's reference, so the piece may be destroyed here
// unless someone else holds it. A piece not in the list is ignored.
void DaDiShuView::removeDiShu(DiShuView* piece) {
    const auto it = std::find(diShuList_.begin(), diShuList_.end(), piece);
    if (it != diShuList_.end())
        diShuList_.erase(it);
}

bool DaDiShuView::onTouchBegan(Touch* touch, Event*) {
    if (getIsOver())
        return true;
    DiShuView* piece = nullptr;
    for (const auto& candidate : diShuList_) {
        // The first live piece in order of appearance wins, so one touch hits at most one.
        if (!candidate->getIsDied() &&
            getIsClickNode(candidate->getChildByName("dishu"), touch->getLocation())) {
            piece = candidate.get();
            break;
        }
    }
    Node* ui = getUINode();
    if (!piece || !ui)
        return true;
    // Holds the piece for the rest of the handler, whatever onDied does to the list.
    RefPtr<DiShuView> hit(piece);
    hit->onDied(true);
    Node* sprite = hit->getChildByName("dishu");
    if (!sprite)
        return true;
    // The plus sign and the hammer become children of the UI node, not of the piece, so the
    // position has to be in the UI node's space.
    const Vec2 at = positionIn(sprite, ui);
    if (!hit->getIsZhaDan()) {
        auto plus = Sprite::create("minigame/dishu/plus.png");
        plus->setName("plus");
        plus->setPosition(at);
        ui->addChild(plus.get());
        plus->runAction(seq(spawn(MoveTo::create(0.5, {at.x, at.y + 100}), FadeTo::create(0.5, 0)),
                            RemoveSelf::create()));
    }
    auto hammer = Sprite::create("minigame/dishu/dadishu1.png");
    hammer->setName("dadishu1");
    ui->addChild(hammer.get());
    // The bottom right corner is the pivot of the swing, so the picture is moved right by its own
    // width: with the sprite at x 200 and a hammer 80 wide, the pivot is at 280.
    hammer->setAnchorPoint({1, 0});
    hammer->setPosition(at.x + hammer->getContentSize().width, at.y);
    hammer->setRotation(60);
    hammer->runAction(seq(RotateTo::create(0.3, -35), RemoveSelf::create()));
    if (hit->getIsZhaDan()) {
        WeakRef<DaDiShuView> self(this);
        // The wait equals the hammer's swing, so the game ends as the blow lands. Until then the
        // over flag is unset and further taps still count.
        ui->runAction(seq(delay(0.3), call([self] {
                              if (self)
                                  self->onGameOver();
                          })));
    }
    return true;
}

void DaDiShuView::onPause(Node*) {
    // The game view is in the list because the spawn and countdown timers are scheduled on it;
    // pieces and their sprites are listed one by one.
    std::vector<Node*> paused{this};
    for (const auto& piece : diShuList_) {
        paused.push_back(piece.get());
        if (Node* sprite = piece->getChildByName("dishu"))
            paused.push_back(sprite);
    }
    DaDiShuPauseView::create()->showOver(this, paused);
}

void DaDiShuView::onGameOver() {
    // A bomb's delayed end can meet the time-out or a second bomb: the game ends only once,
    // so the coins are credited once.
    if (getIsOver())
        return;
    // Set before anything else, so that a later call returns at the check above.
    setIsOver(true);
    unschedule("updateShow");
    unschedule("updateTimer");
    // Freezes the sprites where they are while the result dialog is on its way.
    for (const auto& piece : diShuList_)
        if (Node* sprite = piece->getChildByName("dishu"))
            sprite->stopAllActions();
    showGameOverView();
}

// The dialog's type decides what "again" starts, here another DaDiShuView.
RefPtr<MiniGameOverView> DaDiShuView::createGameOverView() {
    return DaDiShuGameOverView::create();
}
