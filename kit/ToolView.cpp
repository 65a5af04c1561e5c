// ToolView: recording the layout, the click and pull-out gesture, the picked-up look of a
// dragged tool, putting tools back, and opening and closing the boxes.
#include "kit/ToolView.h"

#include "kit/KitHooks.h"
#include "shell/ToviEffectManager.h"
#include "shell/ToviScreenManager.h"
#include "state/ToviSoundManager.h"

#include <engine/Actions.h>

#include <cmath>

using namespace engine;

namespace {
bool endsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The name without its last n characters; empty when it is not longer than that.
std::string dropTail(const std::string& s, size_t n) {
    return s.size() > n ? s.substr(0, s.size() - n) : std::string{};
}

// Builds the same key that onEnter records, group name then child name, so a node finds its stored
// place only while it still hangs under its group.
std::string keyOf(const Node* node) {
    const Node* parent = node->getParent();
    return (parent ? parent->getName() : std::string{}) + node->getName();
}
} // namespace

// ---- hooks

bool ToolView::onToolDropBegan(Touch*) {
    return false;
}
void ToolView::onToolDropMoved(Touch*) {}
void ToolView::onToolDropEnded(Touch*) {}
void ToolView::onToolClick(Touch*) {}
void ToolView::onCloseHeZi(std::string) {}

// ---- layout

Node* ToolView::getToolRoot() const {
    Node* ui = getUINode();
    return ui ? ui->getChildByName("tool") : nullptr;
}

void ToolView::onEnter() {
    ToviDropView::onEnter();
    Node* root = getToolRoot();
    if (!root)
        return;
    // Name and tag are stored together because the name alone is not enough: the shadows of a
    // group share the name "yingzi" and differ only by their tool's tag.
    for (const auto& group : root->getChildren())
        for (const auto& child : group->getChildren())
            toolPositions_.push_back({group->getName() + child->getName(), child->getTag(),
                                      child->getPosition(), child->getRotation()});
}

void ToolView::onInitTool() {
    if (Node* root = getToolRoot()) {
        for (const auto& group : root->childrenSnapshot()) {
            for (const auto& child : group->childrenSnapshot()) {
                // Stopped before the place is restored; a wobble or lift still running would go on
                // writing its own rotation and position over the recorded ones.
                child->stopAllActions();
                child->setVisible(true);
                const std::string key = group->getName() + child->getName();
                for (const TOOLPOSITION& place : toolPositions_) {
                    if (place.name == key && place.tag == child->getTag()) {
                        child->setPosition(place.position);
                        child->setRotation(place.rotation);
                    }
                }
            }
        }
    }
    // The loop has just made both pictures of every box visible; this hides the open ones again.
    onDecodeHeZiState(nullptr);
}

// Works from the passed picture's name alone. For "bag_guan" the box name is "bag", so "bag_kai"
// is shown, "bag_guan" is hidden and openedHeZi_ becomes "bag"; passing "bag_kai" does the reverse
// but leaves openedHeZi_ alone. That field therefore names the last box opened, not one that is
// still open.
void ToolView::onDecodeHeZiState(Node* box) {
    std::string tail3, tail4, name;
    if (box && box->getName().size() >= 5) {
        const std::string& boxName = box->getName();
        tail3 = boxName.substr(boxName.size() - 3);
        tail4 = boxName.substr(boxName.size() - 4);
        // The counts dropped, 4 here and 5 below, take the underscore along with the ending.
        if (tail3 == "kai")
            name = dropTail(boxName, 4);
        if (tail4 == "guan") {
            name = dropTail(boxName, 5);
            openedHeZi_ = name;
        }
    }
    Node* root = getToolRoot();
    if (!root)
        return;
    for (const auto& group : root->getChildren()) {
        for (const auto& child : group->getChildren()) {
            const std::string& childName = child->getName();
            if (childName.size() <= 3)
                continue;
            if (endsWith(childName, "kai"))
                child->setVisible(dropTail(childName, 4) == name ? tail3 != "kai" : false);
            else if (endsWith(childName, "guan"))
                child->setVisible(dropTail(childName, 5) == name ? tail4 != "guan" : true);
        }
    }
}

// ---- touches

bool ToolView::onTouchBegan(Touch* touch, Event*) {
    const Vec2 at = touch->getLocation();
    touchStart_ = at;
    // Cleared first, so a touch that hits nothing cannot act on the node of an earlier gesture.
    setClickNode(nullptr);
    if (Node* root = getToolRoot()) {
        for (const auto& group : root->getChildren()) {
            const auto& children = group->getChildren();
            // The child drawn last lies on top: it is asked first.
            for (auto it = children.rbegin(); it != children.rend(); ++it) {
                Node* child = it->get();
                // Shadows and decorations are passed over, so the touch can reach a child beneath
                // them. A "bg" child is accepted and claims the touch, though it neither drags nor
                // clicks later.
                if (getIsClickNode(child, at) && child->getName() != "noclick" &&
                    child->getName() != "yingzi") {
                    setClickNode(child);
                    return true;
                }
            }
        }
    }
    Node* ui = getUINode();
    Node* up = ui ? ui->getChildByName("up") : nullptr;
    if (getIsClickNode(up, at)) {
        setClickNode(up);
        return true;
    }
    return false;
}

// Only one direction counts: left for a vertical box, up otherwise. At a small scale of 1, a touch
// from x = 300 in a vertical box starts a drag at x = 240 or less, while any move to the right
// never does.
bool ToolView::getIsPulledOut(Vec2 location) const {
    const float distance = kPullOutDistance * ToviScreenManager::getScreenSmallScale();
    switch (getDropType()) {
    case TOOL_DROP_MOVE:
        return true;
    case TOOL_DROP_OUT:
        return getIsVertical() ? touchStart_.x - location.x >= distance
                               : location.y - touchStart_.y >= distance;
    }
    return false;
}

// The click node tells the two phases apart. While it is set, the gesture is still undecided; once
// a drag starts it is cleared, and later moves go straight to onToolDropMoved.
void ToolView::onTouchMoved(Touch* touch, Event*) {
    Node* click = getClickNode();
    if (!click) {
        onToolDropMoved(touch);
        return;
    }
    if (click->getName() == "bg" || !getIsPulledOut(touch->getLocation()))
        return;
    if (kitHooks().getNodeIsLock(*click))
        return;
    // A refusal keeps the click node, so the next move asks again and a release nearby still
    // counts as a click.
    if (!onToolDropBegan(touch))
        return;
    // The dragged view is read only after the hook has accepted, so onToolDropBegan is the place
    // to set it up.
    ToviEffectManager::getInstance()->playBigToSmall(getDropingView(), {});
    ToviSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
    setClickNode(nullptr);
    onToolDropMove();
}

void ToolView::onTouchEnded(Touch* touch, Event*) {
    // The reference keeps the node alive through the hooks below, since it is compared again at
    // the end.
    RefPtr<Node> click(getClickNode());
    if (!click) {
        // No click node means a drag took place or nothing was hit. The tool is put back before
        // onToolDropEnded runs, so that hook must judge the drop by the touch, not by the tool's
        // position.
        onToolDropMoveEnd();
        kitHooks().onOpenCollect();
        onToolDropEnded(touch);
        return;
    }
    const Vec2 end = touch->getLocation();
    // Each difference truncated toward zero to whole units.
    const float dx = std::fabs(std::trunc(end.x - touchStart_.x));
    const float dy = std::fabs(std::trunc(end.y - touchStart_.y));
    // With the truncation above, a move of 50.9 units becomes 50 and is still a click; 51 is not.
    if (dx <= kClickSlop && dy <= kClickSlop && click->getName() != "bg") {
        ToviSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
        if (kitHooks().getNodeIsLock(*click)) {
            kitHooks().onClickNodeLock(*click);
        } else {
            kitHooks().onOpenCollect();
            onToolClick(touch);
        }
    }
    // The gesture is over; the hooks may have chosen a click node of their own.
    if (getClickNode() == click.get())
        setClickNode(nullptr);
}

// ---- the dragged tool

void ToolView::onToolDropMove() {
    Node* drop = getDropNode();
    if (!drop)
        return;
    // The swing repeats until onToolDropMoveEnd stops it.
    drop->runAction(forever(seq(RotateTo::create(0.5, -20.0f), RotateTo::create(0.5, 20.0f))));
    drop->runAction(MoveTo::create(0.2, drop->getPosition() + Vec2{0.0f, 30.0f}));
    setShadowsVisible(drop, false);
}

void ToolView::onToolDropMoveEnd() {
    Node* drop = getDropNode();
    if (!drop) {
        onInitTool();
        return;
    }
    drop->stopAllActions();
    const std::string key = keyOf(drop);
    for (const TOOLPOSITION& place : toolPositions_) {
        if (place.name == key && place.tag == drop->getTag()) {
            drop->setRotation(place.rotation);
            drop->setPosition(place.position);
            break;
        }
    }
    // A tool hidden during the drag keeps its shadow hidden too, so no shadow is left without its
    // tool.
    if (drop->isVisible())
        setShadowsVisible(drop, true);
}
