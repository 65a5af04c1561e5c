// EventDispatcher: touch and key routing. Listener lists are copied before each pass, so
// listeners added or removed by a handler are safe; a removed listener is never called.
#include "engine/EventDispatcher.h"

#include "engine/Director.h"
#include "engine/Node.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

// Keeps one list of listeners and routes touches and keys to them. A touch is offered in the order
// touchOrder works out, and those that accept its began phase are stored as claimers under the
// touch id; its later phases go to these claimers alone. Keys skip that sorting and the claims.
// Handlers may change the listeners or touches during a pass, so listenerLive is asked again
// before each call and touch records are looked up anew after handlers have run.
void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->registered_)
        return;
    listener->registered_ = true;
    listener->fixed_ = false;
    listener->priority_ = 0;
    listener->node_ = node;
    listener->order_ = ++nextOrder_;
    listeners_.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    // Zero is refused because fixed listeners are split by sign: those below zero are asked before
    // the scene's listeners, those above zero after them.
    if (!listener || listener->registered_ || priority == 0)
        return;
    listener->registered_ = true;
    listener->fixed_ = true;
    listener->priority_ = priority;
    listener->node_.reset();
    listener->order_ = ++nextOrder_;
    listeners_.emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener)
        return;
    // Passes already running over a copy of the list skip the listener because of this flag. It is
    // cleared before the erase, which may drop the last reference to the listener.
    listener->registered_ = false;
    std::erase_if(listeners_, [&](const RefPtr<EventListener>& l) { return l.get() == listener; });
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
    std::erase_if(listeners_, [&](const RefPtr<EventListener>& l) {
        if (l->fixed_)
            return false;
        // Listeners whose node is already gone are swept out too, whichever node was passed, as
        // listenerLive would refuse them anyway.
        Node* n = l->node_.get();
        if (n && n != node)
            return false;
        l->registered_ = false;
        return true;
    });
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& l : listeners_)
        l->registered_ = false;
    listeners_.clear();
    // Touches in progress end here without a cancelled call. Their later phases find no record and
    // are dropped.
    touches_.clear();
}

bool EventDispatcher::listenerLive(const EventListener& l) const {
    if (!l.registered_ || !l.enabled_)
        return false;
    if (l.fixed_)
        return true;
    const Node* n = l.node_.get();
    return n && n->isRunning();
}

namespace {
// Draw order of every node of the running scene: children with negative z first, then
// the node, then the others.
void numberInDrawOrder(const Node* node, std::unordered_map<const Node*, unsigned>& order, unsigned& next) {
    const auto& kids = node->getChildren();
    // Relies on the children being sorted by z, since the first loop stops at the first z that is
    // not negative. With children at z -1 and 2, the first gets number 0, the node 1 and the
    // second 2.
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
        numberInDrawOrder(kids[i].get(), order, next);
    order[node] = next++;
    for (; i < kids.size(); ++i)
        numberInDrawOrder(kids[i].get(), order, next);
}
} // namespace

std::vector<RefPtr<EventListener>> EventDispatcher::touchOrder() const {
    std::vector<RefPtr<EventListener>> negative, scene, positive;
    for (const auto& l : listeners_) {
        // This type check is what makes the static_cast in dispatchTouch valid, both for this list
        // and for the claimers taken from it.
        if (!dynamic_cast<EventListenerTouchOneByOne*>(l.get()) || !listenerLive(*l))
            continue;
        if (!l->fixed_)
            scene.push_back(l);
        else if (l->priority_ < 0)
            negative.push_back(l);
        else
            positive.push_back(l);
    }
    // Lower priorities come first, and equal ones keep the order in which they were registered.
    auto byPriority = [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
        return a->priority_ != b->priority_ ? a->priority_ < b->priority_ : a->order_ < b->order_;
    };
    std::stable_sort(negative.begin(), negative.end(), byPriority);
    std::stable_sort(positive.begin(), positive.end(), byPriority);
    if (!scene.empty()) {
        std::unordered_map<const Node*, unsigned> drawOrder;
        unsigned next = 0;
        if (const Scene* root = Director::instance().getRunningScene())
            numberInDrawOrder(root, drawOrder, next);
        // A node outside the running scene's tree has no number and gets rank 0, which places it
        // among the last of the scene listeners.
        auto rank = [&](const RefPtr<EventListener>& l) {
            auto it = drawOrder.find(l->node_.get());
            return it == drawOrder.end() ? 0u : it->second;
        };
        // The highest draw number comes first, so the node painted on top is asked before those
        // beneath it.
        std::stable_sort(scene.begin(), scene.end(),
                         [&](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
                             const unsigned ra = rank(a), rb = rank(b);
                             return ra != rb ? ra > rb : a->order_ < b->order_;
                         });
    }
    negative.insert(negative.end(), scene.begin(), scene.end());
    negative.insert(negative.end(), positive.begin(), positive.end());
    return negative;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, Vec2 location) {
    Event event;
    if (phase == TouchPhase::Began) {
        auto [it, inserted] = touches_.try_emplace(id, ActiveTouch{Touch(id, location), {}});
        if (!inserted) {
            // A second began for a touch still down: end the old one as cancelled first.
            dispatchTouch(TouchPhase::Cancelled, id, location);
            it = touches_.try_emplace(id, ActiveTouch{Touch(id, location), {}}).first;
        }
        const auto order = touchOrder();
        for (const auto& l : order) {
            auto* t = static_cast<EventListenerTouchOneByOne*>(l.get());
            if (!listenerLive(*t) || !t->onTouchBegan)
                continue;
            // An earlier handler may have erased the record, for instance by removing all
            // listeners, so no iterator is kept across handler calls. Without a record the touch
            // is over and the offer ends.
            auto active = touches_.find(id);
            if (active == touches_.end())
                return;
            if (t->onTouchBegan(&active->second.touch, &event)) {
                active = touches_.find(id);
                if (active == touches_.end())
                    return;
                // Returning true claims the touch. A claimer that does not swallow lets listeners
                // further down claim it as well.
                active->second.claimers.push_back(l);
                if (t->isSwallowTouches())
                    break;
            }
        }
        // A touch nobody claimed is forgotten, so its moves and its end return early below.
        auto active = touches_.find(id);
        if (active != touches_.end() && active->second.claimers.empty())
            touches_.erase(active);
        return;
    }

    auto it = touches_.find(id);
    if (it == touches_.end())
        return;
    it->second.touch.moveTo(location);
    // Work on copies: the touch record and the claimers may go while handlers run.
    Touch touch = it->second.touch;
    const auto claimers = it->second.claimers;
    // Erased before the handlers run, so a handler that begins a new touch with the same id gets a
    // fresh record instead of a cancellation of this one.
    if (phase != TouchPhase::Moved)
        touches_.erase(it);
    for (const auto& l : claimers) {
        auto* t = static_cast<EventListenerTouchOneByOne*>(l.get());
        if (!listenerLive(*t))
            continue;
        switch (phase) {
        case TouchPhase::Moved:
            if (t->onTouchMoved)
                t->onTouchMoved(&touch, &event);
            break;
        case TouchPhase::Ended:
            if (t->onTouchEnded)
                t->onTouchEnded(&touch, &event);
            break;
        case TouchPhase::Cancelled:
            if (t->onTouchCancelled)
                t->onTouchCancelled(&touch, &event);
            break;
        // Began has already returned above; the case only completes the switch.
        case TouchPhase::Began:
            break;
        }
    }
}

void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    Event event;
    // The copy also holds references, so a listener removed by its own handler outlives the call.
    // Keys go out in registration order, whatever the priority.
    const auto snapshot = listeners_;
    for (const auto& l : snapshot) {
        auto* k = dynamic_cast<EventListenerKeyboard*>(l.get());
        if (!k || !listenerLive(*k))
            continue;
        const auto& handler = pressed ? k->onKeyPressed : k->onKeyReleased;
        if (handler)
            handler(code, &event);
        // The whole pass shares one Event, so a handler that stops it keeps the key from the
        // listeners after it.
        if (event.isStopped())
            break;
    }
}

} // namespace engine
