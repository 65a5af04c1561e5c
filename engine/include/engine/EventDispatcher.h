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

class Touch {
public:
    Touch(int id, Vec2 location) : id_(id), location_(location), previous_(location), start_(location) {}
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    void moveTo(Vec2 p) {
        previous_ = location_;
        location_ = p;
    }

private:
    int id_;
    Vec2 location_, previous_, start_;
};

class Event {
public:
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    bool stopped_ = false;
};

// Key codes; the back key (Android back, Escape on desktop) is 6.
enum class KeyCode : int { None = 0, Back = 6, Escape = 6, Other = 1000 };

class EventListener : public Ref {
public:
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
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

class EventListenerTouchOneByOne : public EventListener {
public:
    static RefPtr<EventListenerTouchOneByOne> create() { return make<EventListenerTouchOneByOne>(); }
    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    bool swallow_ = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static RefPtr<EventListenerKeyboard> create() { return make<EventListenerKeyboard>(); }
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class EventDispatcher {
public:
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Fixed priority 0 is reserved for scene-graph listeners.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node);
    void removeAllEventListeners();

    void dispatchTouch(TouchPhase phase, int id, Vec2 location);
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
