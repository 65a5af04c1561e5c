// Node: the scene graph element. A node has a place (position of its anchor point in its
// parent, counted from the parent's lower-left corner), a content size, scale, rotation
// (degrees, clockwise), visibility, its own opacity and colour, and children kept in
// (local z, arrival) order at all times. Children with negative z draw under their parent.
// Depends on: Ref, Math, the director's action manager and scheduler.
#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Action;
class Renderer;

class Node : public Ref {
public:
    // A node at (0, 0), anchor (0, 0), size 0 x 0, scale 1, visible, opaque white, tag 0, no
    // name, outside the scene; create() gives it held. The destructor drops the node's actions,
    // timers and touch listeners and leaves its children without a parent.
    Node();
    ~Node() override;

    static RefPtr<Node> create() { return make<Node>(); }
    // The class name tools report ("Node", "Sprite", "FeedView", ...).
    virtual std::string className() const { return "Node"; }

    // ---- identity
    const std::string& getName() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // ---- geometry
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // Not virtual: actions set positions of thousands of nodes a frame. A node that must see
    // each of its moves asks for them with followMoves().
    void setPosition(Vec2 p) {
        position_ = p;
        if (followsMoves_)
            moved();
    }
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
    Vec2 getAnchorPoint() const { return anchor_; }
    // The anchor, normalised over the content size ((0.5, 0.5) is the middle); not clamped.
    void setAnchorPoint(Vec2 a);
    const Size& getContentSize() const { return contentSize_; }
    // The size of the content rectangle, in the node's own units.
    virtual void setContentSize(const Size& s);
    // The scale of a node where one value is read is its x scale.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Both scales at once, or each on its own.
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
    }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float getRotation() const { return rotation_; }
    // Degrees clockwise, kept as given (not brought into a range).
    void setRotation(float degrees) { rotation_ = degrees; }

    // ---- appearance
    bool isVisible() const { return visible_; }
    // A hidden node draws neither itself nor its subtree; its actions and timers still run.
    virtual void setVisible(bool v) { visible_ = v; }
    // The node's own opacity, 0..255 (hit tests read it); for display it multiplies down the tree.
    unsigned char getOpacity() const { return opacity_; }
    virtual void setOpacity(unsigned char o) { opacity_ = o; }
    const Color3B& getColor() const { return color_; }
    // The tint of the node's own content (white: none); it does not pass to the children.
    virtual void setColor(const Color3B& c) { color_ = c; }

    // ---- tree
    Node* getParent() const { return parent_; }
    // Takes a reference to `child` and puts it after its z's last sibling (z 0 unless given),
    // setting its tag or name when given; it enters the scene if this node is running. A null
    // child, the node itself or a child that has a parent already is ignored.
    void addChild(Node* child);
    void addChild(Node* child, int localZ);
    void addChild(Node* child, int localZ, int tag);
    void addChild(Node* child, int localZ, std::string name);
    // Removal with clean-up stops the actions and timers of the whole removed subtree.
    // Takes `child` out (it leaves the scene first) and drops this node's reference; a node that
    // is not a child is ignored. The exit handlers may change the children meanwhile.
    void removeChild(Node* child, bool cleanup = true);
    // Takes this node out of its parent (none: nothing happens), with clean-up unless told not to.
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    // Takes every child out as removeChild() does; children added by their exit handlers stay.
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    // removeChild() of the first child of that name or tag; none: nothing happens.
    void removeChildByName(std::string_view name, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    // First direct child, in (z, arrival) order, with that name or tag; null when none.
    Node* getChildByName(std::string_view name) const;
    Node* getChildByTag(int tag) const;
    // In (z, arrival) order. Copy before a loop that may change the children.
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    // A copy of the children (each held), safe to walk while they change.
    std::vector<RefPtr<Node>> childrenSnapshot() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    int getLocalZOrder() const { return localZ_; }
    // Moves the node among its siblings to after the last one of z, as a new arrival.
    void setLocalZOrder(int z);
    // Increases with each addition of a child anywhere: of two siblings of one z, the later added
    // has the larger.
    unsigned getOrderOfArrival() const { return arrival_; }

    // ---- scene membership
    // True while the node is in the running scene (between onEnter and onExit).
    bool isRunning() const { return running_; }
    // Called when the node (or an ancestor) joins the running scene; its actions and timers run
    // from then on (a pause() made before is lifted). Overrides must call the base.
    virtual void onEnter();
    // Called when the node (or an ancestor) leaves the running scene; its actions and timers wait
    // from then on. Overrides must call the base.
    virtual void onExit();
    // Stops this node's actions and timers (not the children's).
    virtual void cleanup();

    // ---- transforms
    // From the node's own space (its content rectangle's lower-left corner at the origin) to its
    // parent's: anchor, scale, rotation, then position.
    AffineTransform nodeToParentTransform() const;
    // From the node's own space to the world (window) space, through every ancestor.
    AffineTransform nodeToWorldTransform() const;
    // Empty when the node or an ancestor has a zero scale (it has no area on screen).
    std::optional<AffineTransform> worldToNodeTransform() const;
    // A point of the node's space in world space.
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // A point that cannot be converted (zero scale on the way) comes back far outside every box.
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    // The same, empty when the point cannot be converted.
    std::optional<Vec2> tryConvertToNodeSpace(Vec2 worldPoint) const;
    // The same two conversions with node points counted from the anchor point instead.
    Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
    // The transformed content rectangle in parent space; empty at a zero scale.
    Rect getBoundingBox() const;

    // ---- actions (the director's action manager runs them; see ActionManager.h)
    // Starts `action` on this node (it waits while the node is not running) and returns it; null
    // is ignored and returned.
    Action* runAction(Action* action);
    // Stops every action of this node (not of its children).
    void stopAllActions();
    // Stops that action wherever it runs; an unknown or finished one is ignored.
    void stopAction(Action* action);
    // Stops the first running action of this node with that tag, if any.
    void stopActionByTag(int tag);
    // The first running action of this node with that tag, or null; valid until it ends.
    Action* getActionByTag(int tag) const;
    // The actions of this node that have neither finished nor been stopped.
    size_t getNumberOfRunningActions() const;

    // ---- timers (keys are per node; scheduling an existing key replaces its settings)
    using TimerCallback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = 0xfffffffeu;
    // A timer of this node under `key` (see Scheduler.h): every `interval` seconds (0: every
    // frame), `repeat` calls after the first, starting after `delay`; it waits while the node is
    // not running.
    void schedule(TimerCallback cb, std::string key, float interval = 0.0f, unsigned repeat = kRepeatForever,
                  float delay = 0.0f);
    // One call, `delay` seconds from now.
    void scheduleOnce(TimerCallback cb, std::string key, float delay);
    // Removes that timer / every timer of this node; it is not called again.
    void unschedule(std::string_view key);
    void unscheduleAllCallbacks();
    // True while this node has a timer of that key.
    bool isScheduled(std::string_view key) const;

    // Pausing stops this node's actions and timers where they are; resuming continues them.
    void pause();
    void resume();

    // ---- drawing
    // Draws the node and its subtree with `parentWorld` as the parent's transform.
    virtual void visit(Renderer& renderer, const AffineTransform& parentWorld, float parentOpacity);
    // Draws the node's own content; empty for a plain node.
    virtual void draw(Renderer& renderer, const AffineTransform& world, float opacity);

    // Tools (the script driver's dump) read a node's picture and text through these.
    virtual std::string describeTexture() const { return {}; }
    virtual std::string describeText() const { return {}; }
    virtual float describePercent() const { return 0.0f; }

protected:
    // From now on moved() runs after every setPosition of this node.
    void followMoves() { followsMoves_ = true; }
    // Called after each setPosition once followMoves() was called; the new place is set.
    virtual void moved() {}

private:
    void insertChild(Node* child, int localZ);
    void detachChild(size_t index, bool cleanup);
    void cleanupSubtree();

    // First, right after the reference count (the last of Ref's fields): what the action pass
    // reads and writes for every moving node each frame, so that it mostly lies in one cache line.
    Vec2 position_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool followsMoves_ = false;
    bool visible_ = true;
    unsigned char opacity_ = 255;
    Color3B color_;
    int tag_ = 0;
    std::string name_;
    Vec2 anchor_;
    Size contentSize_;
    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    int localZ_ = 0;
    unsigned arrival_ = 0;
    bool running_ = false;
};

// The root of a displayed tree.
class Scene : public Node {
public:
    // A new empty scene, held.
    static RefPtr<Scene> create() { return make<Scene>(); }
    std::string className() const override { return "Scene"; }
};

// A full-window node: its content size is the window's.
class Layer : public Node {
public:
    // A layer the window's size at the time it is made; create() gives it held.
    Layer();
    static RefPtr<Layer> create() { return make<Layer>(); }
    std::string className() const override { return "Layer"; }
};

// Walks a node's ancestors and itself: true when all are visible (false for null).
bool isVisibleOnScreen(const Node* node);

} // namespace engine
