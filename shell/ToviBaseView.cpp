// ToviBaseView: life of a view, its touch listener, hit tests, the effect throttle.
#include "shell/ToviBaseView.h"

#include "shell/ToviScreenManager.h"
#include "state/ToviSoundManager.h"

#include <engine/Director.h>
#include <engine/Sprite.h>

using namespace engine;

// Carries a view through its life: creation runs onRun() once through setup(), entering attaches
// the touch listener and starts the tick timer, and leaving stops the timer. The listener forwards
// to the virtual touch handlers, which subclasses override and which can use the hit tests here to
// choose a click node. Path lookups start at the UI node, so addUINode() has to come before them.
// The popup class uses a fixed-priority listener instead, made on entering and dropped on leaving.
bool ToviBaseView::setup() {
    onRun();
    return true;
}

RefPtr<EventListenerTouchOneByOne> ToviBaseView::makeTouchListener() {
    auto listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The handlers hold the view weakly: a listener never keeps its view alive.
    WeakRef<ToviBaseView> self(this);
    // Once the view is gone the answer is false, so the touch is left to other listeners.
    listener->onTouchBegan = [self](Touch* t, Event* e) { return self ? self->onTouchBegan(t, e) : false; };
    listener->onTouchMoved = [self](Touch* t, Event* e) {
        if (self)
            self->onTouchMoved(t, e);
    };
    listener->onTouchEnded = [self](Touch* t, Event* e) {
        if (self)
            self->onTouchEnded(t, e);
    };
    listener->onTouchCancelled = [self](Touch* t, Event* e) {
        if (self)
            self->onTouchCancelled(t, e);
    };
    return listener;
}

void ToviBaseView::onEnter() {
    // One listener for the life of the view: it stays registered when the view leaves.
    if (!sceneListener_) {
        sceneListener_ = makeTouchListener();
        Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(sceneListener_,
                                                                                         this);
    }
    schedule([this](float dt) { updateEffect(dt); }, "updateEffect", 0.05f);
    Node::onEnter();
}

void ToviBaseView::onExit() {
    unschedule("updateEffect");
    Node::onExit();
}

void ToviBaseView::updateEffect(float) {
    ++effectTick_;
}

Node* ToviBaseView::getUIPart(std::string_view path) const {
    Node* node = getUINode();
    // Each round takes one name off the front: "ren/face" finds "ren", then "face", and ends with
    // an empty path. A path that is empty from the start returns the UI node itself.
    while (node && !path.empty()) {
        const size_t slash = path.find('/');
        node = node->getChildByName(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return node;
}

Node* ToviBaseView::addUINode(RefPtr<Node> node) {
    // The recorded handle is weak; addChild() is what keeps the layout alive.
    setUINode(node);
    addChild(node);
    return node.get();
}

Node* ToviBaseView::addUIBgNode(RefPtr<Node> node) {
    setUIBgNode(node);
    addChild(node);
    return node.get();
}

bool ToviBaseView::onTouchBegan(Touch*, Event*) {
    return false;
}
void ToviBaseView::onTouchMoved(Touch*, Event*) {}
void ToviBaseView::onTouchEnded(Touch*, Event*) {}
void ToviBaseView::onTouchCancelled(Touch* touch, Event* event) {
    // Unless overridden, a cancelled touch acts like a release.
    onTouchEnded(touch, event);
}

namespace {
bool hittable(const Node* node) {
    return node && node->isVisible() && node->getOpacity() != 0 &&
           ToviScreenManager::getScreenNodeVisible(node);
}

std::optional<Vec2> inParentSpace(const Node* node, Vec2 point) {
    // Bounding boxes are in the parent's space, so the point is converted there; callers count a
    // failed conversion as a miss.
    if (const Node* parent = node->getParent())
        return parent->tryConvertToNodeSpace(point);
    return point;
}
} // namespace

bool ToviBaseView::getIsClickNode(Node* node, Vec2 point) const {
    if (!hittable(node))
        return false;
    const auto p = inParentSpace(node, point);
    return p && node->getBoundingBox().containsPoint(*p);
}

bool ToviBaseView::getIsClickNodeRect(Node* node, Vec2 point, float size) const {
    if (!hittable(node))
        return false;
    const auto p = inParentSpace(node, point);
    if (!p)
        return false;
    // For a point at (100, 50) and size 40 the square runs from (80, 30) to (120, 70).
    const Rect square{p->x - size / 2, p->y - size / 2, size, size};
    return square.intersectsRect(node->getBoundingBox());
}

Node* ToviBaseView::claimFirstHitButton(Vec2 point, std::initializer_list<std::string_view> buttons) {
    // Cleared first, so a miss can't leave the button of an earlier touch behind.
    setClickNode(nullptr);
    for (std::string_view path : buttons) {
        if (Node* button = getUIPart(path); getIsClickNode(button, point)) {
            setClickNode(button);
            return button;
        }
    }
    return nullptr;
}

void ToviBaseView::onPlayEffect(const std::string& name) {
    // Passes from a count of 10 on; a call that comes sooner is dropped, not queued.
    if (effectTick_ > 9) {
        effectTick_ = 0;
        ToviSoundManager::getInstance()->onPlayEffect(name);
    }
}

void ToviBaseView::addGrayLayer() {
    auto gray = Sprite::create("common/hui.png");
    addChild(gray, 0);
    const Size win = Director::instance().getWinSize();
    gray->setPosition(win.width / 2, win.height / 2);
    const Size s = gray->getContentSize();
    // Guards the divisions against an empty picture; width and height are stretched separately.
    if (s.width > 0 && s.height > 0)
        gray->setScale(win.width / s.width, win.height / s.height);
}

// ---- ToviUIView

void ToviUIView::registerFixedListener(int priority) {
    if (listener_)
        return;
    listener_ = makeTouchListener();
    Director::instance().getEventDispatcher().addEventListenerWithFixedPriority(listener_, priority);
}

void ToviUIView::removeFixedListener() {
    if (!listener_)
        return;
    Director::instance().getEventDispatcher().removeEventListener(listener_);
    // Null lets the next onEnter() register a new listener.
    listener_ = nullptr;
}

void ToviUIView::onEnter() {
    registerFixedListener(-3);
    // Skips ToviBaseView::onEnter(), which would add a second, scene-graph listener.
    Node::onEnter();
}

void ToviUIView::onExit() {
    removeFixedListener();
    Node::onExit();
}
