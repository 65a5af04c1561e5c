// Node: tree, transforms, scene membership, and the doors to actions and timers.
#include "engine/Node.h"

#include "engine/Action.h"
#include "engine/Director.h"

#include <algorithm>

namespace engine {

namespace {
// Keeps a tree of nodes in which a parent holds counted references to its children, sorted by z,
// and each child points back at its parent. Adding to a running parent enters the child's subtree;
// removing exits it and, on request, drops its actions and timers. Those live in the Director's
// managers, filed under the node's address, and entering or leaving resumes or pauses them.
// Transforms are computed on demand from a node up through its parents, and visit walks down the
// tree, passing on world transform and opacity.
unsigned nextArrival = 0;
// Both coordinates of the point convertToNodeSpace returns when the transform has no inverse, far
// outside any ordinary content rectangle.
constexpr float kUnreachable = -1.0e9f;
} // namespace

Node::Node() = default;

Node::~Node() {
    // Children lose their parent pointer before the references go.
    for (auto& child : children_)
        child->parent_ = nullptr;
    Director& director = Director::instance();
    // The managers know this node by its address alone, so its entries must go before the memory
    // does.
    director.getActionManager().forgetTarget(this);
    director.getScheduler().forgetTarget(this);
    director.getEventDispatcher().removeEventListenersForTarget(this);
}

// ---- geometry

void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
}
void Node::setContentSize(const Size& s) {
    contentSize_ = s;
}

// ---- tree

void Node::addChild(Node* child) {
    addChild(child, 0);
}

void Node::addChild(Node* child, int localZ, int tag) {
    if (!child)
        return;
    // Set before the child is added, so its onEnter already sees the tag.
    child->setTag(tag);
    addChild(child, localZ);
}

void Node::addChild(Node* child, int localZ, std::string name) {
    if (!child)
        return;
    child->setName(std::move(name));
    addChild(child, localZ);
}

// Silently refuses null, the node itself and a child that already has a parent; to move a node,
// remove it from its old parent first. The parent pointer is set before onEnter, so the child's
// handlers can already reach the tree above them.
void Node::addChild(Node* child, int localZ) {
    if (!child || child == this || child->parent_)
        return;
    insertChild(child, localZ);
    child->parent_ = this;
    if (running_)
        child->onEnter();
}

void Node::insertChild(Node* child, int localZ) {
    child->localZ_ = localZ;
    child->arrival_ = ++nextArrival;
    // Finds the first sibling with a greater z, so equal values keep insertion order: adding z 0
    // to siblings at -1, 0, 0, 5 puts the new child at index 3. visit relies on this sorting.
    auto pos = std::upper_bound(children_.begin(), children_.end(), localZ,
                                [](int z, const RefPtr<Node>& c) { return z < c->localZ_; });
    children_.insert(pos, RefPtr<Node>(child));
}

// Moves the node by taking it out and inserting it again, which places it after siblings of the
// same z, even when z is unchanged. onExit and onEnter do not run.
void Node::setLocalZOrder(int z) {
    if (!parent_) {
        localZ_ = z;
        return;
    }
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const RefPtr<Node>& c) { return c.get() == this; });
    if (it == siblings.end())
        return;
    // Erasing may drop the last other reference; without this one the node could be destroyed in
    // the middle of its own method.
    RefPtr<Node> keep = *it;
    siblings.erase(it);
    parent_->insertChild(this, z);
}

void Node::detachChild(size_t index, bool cleanup) {
    // Holds the child through its handlers and the erase, whatever they release. The parent
    // pointer stays set until both handlers are done, so they still see the tree.
    RefPtr<Node> child = children_[index];
    if (child->running_)
        child->onExit();
    if (cleanup)
        child->cleanupSubtree();
    // The exit handlers may have changed the children; find the child again.
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const RefPtr<Node>& c) { return c.get() == child.get(); });
    if (it != children_.end()) {
        child->parent_ = nullptr;
        children_.erase(it);
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child)
        return;
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, so the node can be gone when this returns.
    if (parent_)
        parent_->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // The copy keeps the children alive and the loop valid while handlers change children_.
    auto kids = children_;
    for (auto& child : kids) {
        if (child->running_)
            child->onExit();
        if (cleanup)
            child->cleanupSubtree();
    }
    // Only the copied children are unlinked; one that a handler added meanwhile still points here
    // and survives the erase below.
    for (auto& child : kids)
        if (child->parent_ == this)
            child->parent_ = nullptr;
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [this](const RefPtr<Node>& c) { return c->parent_ != this; }),
                    children_.end());
}

void Node::removeChildByName(std::string_view name, bool cleanup) {
    removeChild(getChildByName(name), cleanup);
}
void Node::removeChildByTag(int tag, bool cleanup) {
    removeChild(getChildByTag(tag), cleanup);
}

Node* Node::getChildByName(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name)
            return c.get();
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_)
        if (c->tag_ == tag)
            return c.get();
    return nullptr;
}

// ---- scene membership

void Node::onEnter() {
    // Set first, so a child added by a handler during this call is entered at once by addChild;
    // the loop below then skips it as already running.
    running_ = true;
    Director& director = Director::instance();
    director.getActionManager().resumeTarget(this);
    director.getScheduler().resumeTarget(this);
    for (auto& child : childrenSnapshot())
        if (child->parent_ == this && !child->running_)
            child->onEnter();
}

// Mirrors onEnter: children leave first, while this node still counts as running, and its own
// actions and timers are paused last.
void Node::onExit() {
    for (auto& child : childrenSnapshot())
        if (child->parent_ == this && child->running_)
            child->onExit();
    running_ = false;
    Director& director = Director::instance();
    director.getActionManager().pauseTarget(this);
    director.getScheduler().pauseTarget(this);
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
}

void Node::cleanupSubtree() {
    cleanup();
    for (auto& child : childrenSnapshot())
        child->cleanupSubtree();
}

// ---- transforms

AffineTransform Node::nodeToParentTransform() const {
    const Vec2 anchorInPoints{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    // Applied from right to left: the anchor moves to the origin, then come scale and rotation,
    // and finally the anchor lands on position_. An anchor of (0.5, 0.5) in a 100 by 40 node
    // shifts by (-50, -20) first.
    return AffineTransform::translation(position_.x, position_.y) * AffineTransform::rotation(rotation_) *
           AffineTransform::scaling(scaleX_, scaleY_) *
           AffineTransform::translation(-anchorInPoints.x, -anchorInPoints.y);
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor is multiplied on the left, so the root's transform is applied last.
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->nodeToParentTransform() * t;
    return t;
}

std::optional<AffineTransform> Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverse();
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

std::optional<Vec2> Node::tryConvertToNodeSpace(Vec2 worldPoint) const {
    if (auto inv = worldToNodeTransform())
        return inv->apply(worldPoint);
    return std::nullopt;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return tryConvertToNodeSpace(worldPoint).value_or(Vec2{kUnreachable, kUnreachable});
}

Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const {
    // Takes the point relative to the anchor: with anchor (0.5, 0.5) and size 100 by 40, (0, 0)
    // becomes the node point (50, 20).
    return convertToWorldSpace(nodePoint +
                               Vec2{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height});
}

Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
    return convertToNodeSpace(worldPoint) -
           Vec2{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

Rect Node::getBoundingBox() const {
    if (scaleX_ == 0.0f || scaleY_ == 0.0f)
        return Rect{position_, Size{0, 0}};
    return nodeToParentTransform().applyToRect(Rect{0, 0, contentSize_.width, contentSize_.height});
}

// ---- actions

Action* Node::runAction(Action* action) {
    if (!action)
        return nullptr;
    // On a node that is not running the action is added paused, and onEnter resumes it.
    Director::instance().getActionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    Director::instance().getActionManager().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    Director::instance().getActionManager().removeAction(action);
}
void Node::stopActionByTag(int tag) {
    Director::instance().getActionManager().removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return Director::instance().getActionManager().getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return Director::instance().getActionManager().numberOfRunningActions(this);
}

// ---- timers

void Node::schedule(TimerCallback cb, std::string key, float interval, unsigned repeat, float delay) {
    Director::instance().getScheduler().schedule(std::move(cb), this, std::move(key), interval, repeat, delay,
                                                 !running_);
}

void Node::scheduleOnce(TimerCallback cb, std::string key, float delay) {
    // A repeat of 0 means one run. With a delay above zero that run waits for the delay; otherwise
    // it comes in the next pass that reaches the timer unpaused.
    schedule(std::move(cb), std::move(key), 0.0f, 0, delay);
}

void Node::unschedule(std::string_view key) {
    Director::instance().getScheduler().unschedule(key, this);
}
void Node::unscheduleAllCallbacks() {
    Director::instance().getScheduler().unscheduleAllForTarget(this);
}
bool Node::isScheduled(std::string_view key) const {
    return Director::instance().getScheduler().isScheduled(key, this);
}

// Affects this node only, not its children, and lasts until resume or the next onEnter.
void Node::pause() {
    Director::instance().getActionManager().pauseTarget(this);
    Director::instance().getScheduler().pauseTarget(this);
}

void Node::resume() {
    Director::instance().getActionManager().resumeTarget(this);
    Director::instance().getScheduler().resumeTarget(this);
}

// ---- drawing

void Node::visit(Renderer& renderer, const AffineTransform& parentWorld, float parentOpacity) {
    // Hides the whole subtree, since children are reached only from here.
    if (!visible_)
        return;
    const AffineTransform world = parentWorld * nodeToParentTransform();
    const float opacity = parentOpacity * (static_cast<float>(opacity_) / 255.0f);
    size_t i = 0;
    const size_t n = children_.size();
    // Children with negative z are drawn before the node and so lie behind it; i carries on into
    // the second loop for the rest.
    for (; i < n && children_[i]->localZ_ < 0; ++i)
        children_[i]->visit(renderer, world, opacity);
    draw(renderer, world, opacity);
    for (; i < n; ++i)
        children_[i]->visit(renderer, world, opacity);
}

void Node::draw(Renderer&, const AffineTransform&, float) {}

// ---- layer

Layer::Layer() {
    setContentSize(Director::instance().getWinSize());
}

// Checks the visible flags up to the root, not position, opacity or whether the node is running;
// null gives false.
bool isVisibleOnScreen(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return node != nullptr;
}

} // namespace engine
