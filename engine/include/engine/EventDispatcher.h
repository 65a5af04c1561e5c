// EventDispatcher: touches and keys. One-by-one touch listeners, ordered as follows: fixed
// priorities below zero (lowest first), then scene-graph listeners from the node drawn
// last to the node drawn first (only while their node is in the running scene), then
// positive fixed priorities. The first began-handler that returns true claims the touch;
// a swallowing listener ends the search. Moves, ends and cancels go to the claimers.
#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"

#include <functional>
#include <map>
#include <vector>

namespace engine {

class Node;

// One finger (or the mouse) from its down to its up, in window coordinates.
class Touch {
public:
    // A touch `id` down at `location`, which is also its previous and its start location.
    Touch(int id, Vec2 location) : id_(id), location_(location), previous_(location), start_(location) {}
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    // The finger is at `p` now; where it was becomes the previous location.
    void moveTo(Vec2 p) {
        previous_ = location_;
        location_ = p;
    }

private:
    int id_;
    Vec2 location_, previous_, start_;
};

// What a handler is given beside the touch or key; transient, do not keep it past the call.
class Event {
public:
    // Asks that no later key listener be called for this key event (touches ignore it).
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    bool stopped_ = false;
};

// Key codes; the back key (Android back, Escape on desktop) is 6.
enum class KeyCode : int { None = 0, Back = 6, Escape = 6, Other = 1000 };

// The base of the listeners; the dispatcher calls only listeners that are registered and enabled.
class EventListener : public Ref {
public:
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    // True from its addition to a dispatcher until its removal.
    bool isRegistered() const { return registered_; }

private:
    friend class EventDispatcher;
    bool enabled_ = true;
    bool registered_ = false;
    bool fixed_ = false;
    int priority_ = 0;
    unsigned order_ = 0;
    WeakRef<Node> node_;
};

// Follows each touch on its own. onTouchBegan answers whether the listener claims the touch; the
// moves, the end or the cancel of a claimed touch go to its claimers. The touch handed to a
// handler is transient: do not keep the pointer past the call.
class EventListenerTouchOneByOne : public EventListener {
public:
    // A new listener, enabled, not swallowing, with no handlers.
    static RefPtr<EventListenerTouchOneByOne> create() { return make<EventListenerTouchOneByOne>(); }
    // A swallowing listener that claims a touch keeps the listeners after it from seeing it.
    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }

    // Empty handlers are skipped (an empty onTouchBegan claims nothing).
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    bool swallow_ = false;
};

// Hears every key event, in the order the listeners were added, until a handler stops it.
class EventListenerKeyboard : public EventListener {
public:
    // A new listener, enabled, with no handlers.
    static RefPtr<EventListenerKeyboard> create() { return make<EventListenerKeyboard>(); }
    // Empty handlers are skipped.
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

// Where a touch is in its life.
enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Holds the listeners (a reference each) and routes each event to them; listeners may be added
// or removed by a handler during a dispatch, and one removed is not called again.
class EventDispatcher {
public:
    // Registers `listener` in the place of `node` in the drawing order; it hears only while the
    // node is in the running scene. A listener already registered, or a null one, is ignored.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Registers `listener` at a fixed priority (below 0: before every scene-graph listener,
    // above: after them; lower first). Priority 0 is the scene graph's: such a call is ignored.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // Unregisters it and lets its reference go; an unknown listener is ignored.
    void removeEventListener(EventListener* listener);
    // Unregisters the scene-graph listeners of `node`, and those whose node is gone.
    void removeEventListenersForTarget(const Node* node);
    // Unregisters every listener and forgets the touches that are down.
    void removeAllEventListeners();

    // Routes one touch event (see the top of the file). A began for a touch still down cancels
    // the old one first; a move, end or cancel of a touch nobody claimed is dropped.
    void dispatchTouch(TouchPhase phase, int id, Vec2 location);
    // Calls the keyboard listeners' pressed or released handlers in order of registration,
    // until one stops the event.
    void dispatchKey(KeyCode code, bool pressed);
    // Touches currently down (began and not yet ended).
    size_t activeTouchCount() const { return touches_.size(); }

private:
    std::vector<RefPtr<EventListener>> touchOrder() const;
    bool listenerLive(const EventListener& l) const;

    std::vector<RefPtr<EventListener>> listeners_;
    unsigned nextOrder_ = 0;
    struct ActiveTouch {
        Touch touch;
        std::vector<RefPtr<EventListener>> claimers;
    };
    std::map<int, ActiveTouch> touches_;
};

} // namespace engine
