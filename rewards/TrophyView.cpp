// TrophyView: showing, placing and dragging trophies.
#include "rewards/TrophyView.h"

#include "rewards/TrophyManager.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviReaderManager.h"
#include "state/ToviSoundManager.h"

#include <engine/Director.h>

#include <algorithm>

using namespace engine;

namespace {

// The place nearest to `p` (in the trophy's parent) that keeps the trophy's centre at least half
// its content size inside the window. Checked in this order, so the right and top limits win
// for a node wider than the window.
Vec2 insideWindow(const Node& trophy, Vec2 p) {
    const Node* parent = trophy.getParent();
    const Size win = Director::instance().getWinSize();
    // The window's corners are converted to the parent's coordinates, so the limits hold however
    // the layout is scaled or shifted.
    const Vec2 lowCorner = parent->convertToNodeSpace({0, 0});
    const Vec2 highCorner = parent->convertToNodeSpace({win.width, win.height});
    const Size size = trophy.getContentSize();
    // With corners at x = -100 and 700 and a trophy 80 wide, x is kept between -60 and 660.
    p.x = std::max(p.x, lowCorner.x + size.width * 0.5f);
    p.x = std::min(p.x, highCorner.x - size.width * 0.5f);
    p.y = std::max(p.y, lowCorner.y + size.height * 0.5f);
    p.y = std::min(p.y, highCorner.y - size.height * 0.5f);
    return p;
}

} // namespace

// Both passes below walk the children of the UI node, so the layout has to be added first.
void TrophyView::onRun() {
    addUIBgNode(ToviReaderManager::getNodeFromStudio("jiangbei_bj.csb", ALIGN_CENTER, SCALE_BIG));
    addUINode(ToviReaderManager::getNodeFromStudio("jiangbei.csb", ALIGN_CENTER, SCALE_SMALL));
    showOpenTrophy();
    placeTrophies();
}

void TrophyView::showOpenTrophy() {
    TrophyManager* trophies = TrophyManager::getInstance();
    for (auto& child : getUINode()->childrenSnapshot()) {
        // A tag without a trophy yields a closed record, so such a "jiangbei" is hidden and such a
        // "jiangbeihui" is shown.
        const TrophyInfo info = trophies->getTrophy(child->getTag());
        if (child->getName() == "jiangbei") {
            child->setVisible(info.open);
            // TrophyOpenView resets the pending id before it opens this room, so this applies when
            // the room is entered with the id still pending.
            if (child->getTag() == trophies->getNewOpenTrophy()) {
                ToviEffectLayer::getInstance()->addParticle("xiaoxing.plist", child.get());
                ToviSoundManager::getInstance()->onPlayEffect("lingling.mp3");
            }
        } else if (child->getName() == "jiangbeihui") {
            child->setVisible(!info.open);
        }
    }
}

void TrophyView::placeTrophies() {
    TrophyManager* trophies = TrophyManager::getInstance();
    const Size win = Director::instance().getWinSize();
    for (auto& child : getUINode()->childrenSnapshot()) {
        if (child->getName() != "jiangbei")
            continue;
        const TrophyInfo info = trophies->getTrophy(child->getTag());
        // Closed trophies keep (0, 0), so their first placement happens on the first visit after
        // they are earned.
        if (!info.open)
            continue;
        // (0, 0) means never placed: the trophy stays where the layout has it, and that place is
        // stored, cut to whole units. Later visits then take the other branch.
        if (info.x == 0 && info.y == 0) {
            // Only trophy 1 gets the moving hint, on its first placement; onTouchBegan removes it
            // when a trophy is picked up.
            if (child->getTag() == 1)
                ToviEffectLayer::getInstance()->addMoveHead(child.get(),
                                                            Vec2{win.width * 0.5f, win.height * 0.5f});
            trophies->changeTrophyPosition(child->getTag(), static_cast<int>(child->getPositionX()),
                                           static_cast<int>(child->getPositionY()));
        } else {
            // A place stored on a larger window (or edited by hand) may lie outside this one;
            // the stored value changes only when the player drags the trophy.
            child->setPosition(
                insideWindow(*child, {static_cast<float>(info.x), static_cast<float>(info.y)}));
        }
    }
}

bool TrophyView::onTouchBegan(Touch* touch, Event*) {
    start_ = last_ = touch->getLocation();
    // Forgets the trophy of the previous drag, so that a touch that misses leaves nothing
    // selected.
    setClickNode(nullptr);
    TrophyManager* trophies = TrophyManager::getInstance();
    for (auto& child : getUINode()->childrenSnapshot()) {
        if (child->getName() != "jiangbei" || !getIsClickNode(child, touch->getLocation()))
            continue;
        // Unearned trophies cannot be picked up; the search goes on to the next child.
        if (!trophies->getTrophy(child->getTag()).open)
            continue;
        setClickNode(child);
        ToviEffectLayer::getInstance()->removeMoveHead();
        return true;
    }
    return false;
}

void TrophyView::onTouchMoved(Touch* touch, Event*) {
    Node* trophy = getClickNode();
    if (!trophy || !trophy->getParent())
        return;
    Node* parent = trophy->getParent();
    const Vec2 now = touch->getLocation();
    // Both touch points are converted to the parent's coordinates, since the layout may be scaled:
    // at scale 2, a finger move of 20 shifts the trophy by 10. Adding the difference keeps the
    // trophy from jumping its centre to the finger.
    const Vec2 a = parent->convertToNodeSpace(last_);
    const Vec2 b = parent->convertToNodeSpace(now);
    trophy->setPosition(insideWindow(*trophy, trophy->getPosition() + (b - a)));
    // Moves on even when the window's edge held the trophy back, so it follows at once when the
    // finger turns round.
    last_ = now;
}

// The place is stored once, at the end of the drag, because each change writes the stored state.
// Fractions are dropped: 312.7 is stored as 312.
void TrophyView::onTouchEnded(Touch*, Event*) {
    Node* trophy = getClickNode();
    if (!trophy)
        return;
    TrophyManager::getInstance()->changeTrophyPosition(
        trophy->getTag(), static_cast<int>(trophy->getPositionX()), static_cast<int>(trophy->getPositionY()));
}
