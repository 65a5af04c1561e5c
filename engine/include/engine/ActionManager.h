// ActionManager: runs the actions of every target once a frame. It stays sound when a
// call-back removes its own target or other nodes, or stops or adds actions: during a pass
// the lists only grow (stopping marks an action, forgetting marks a target), the pass steps
// what was there when it began and holds a reference to the target it steps, and the marked
// actions and targets are dropped after it. A frame allocates nothing.
// A target's pause is kept apart from its action list: actions added to a paused target
// while it has none running wait with it until it is resumed.
#pragma once

#include "engine/Action.h"
#include "engine/Ref.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Node;

class ActionManager {
public:
    // Starts `action` on `target` now (its startWithTarget runs) and holds a reference until it
    // ends or is removed; `paused` says the target is paused (a node outside the running scene).
    void addAction(Action* action, Node* target, bool paused);
    // Stops every action of `target`; safe during a pass, and for a target with none.
    void removeAllActionsFromTarget(const Node* target);
    // Drops everything known about a target that is being destroyed.
    void forgetTarget(const Node* target);
    // Stops that one action wherever it runs; an unknown or finished action is ignored.
    void removeAction(Action* action);
    // Stops the first running action of `target` carrying `tag`, if there is one.
    void removeActionByTag(int tag, const Node* target);
    // The first running action of `target` carrying `tag`; null when there is none. Do not keep
    // the pointer past the frame: the action is released once it ends.
    Action* getActionByTag(int tag, const Node* target) const;
    // The actions of `target` that have not finished or been stopped.
    size_t numberOfRunningActions(const Node* target) const;
    // A paused target's actions keep their progress and do not step until it is resumed.
    void pauseTarget(const Node* target);
    // Lets a paused target's actions step again from where they stopped.
    void resumeTarget(const Node* target);
    // True while `target` is paused; false for a target the manager does not know.
    bool isTargetPaused(const Node* target) const;
    // How many targets the manager keeps entries for, forgotten ones not yet dropped included.
    size_t targetEntries() const { return order_.size(); }
    // Steps every running action of every unpaused target by `dt` seconds, in the order the
    // targets first got an action; actions added during the pass first step in the next one.
    void update(double dt);
    // Stops and forgets every action of every target.
    void clear();

private:
    // A target's actions. Entries lie side by side in the order targets first received an
    // action, so that a pass walks them in one sweep of memory.
    struct Entry {
        Node* target = nullptr; // null once forgotten: a target forgets itself as it is destroyed
        std::vector<RefPtr<Action>> actions;
        bool paused = false; // mirrors paused_, read once a frame without a look-up
        bool stale = false;  // holds stopped actions that are still to be dropped
    };
    // The target's entry; valid until an entry is added or the entries are swept.
    Entry* find(const Node* target);
    const Entry* find(const Node* target) const;
    // Stops one action of the entry, and drops it unless a pass is running.
    void stop(Entry& entry, size_t index);
    // Stops every action of the entry (see stop).
    void stopAll(Entry& entry);
    // Drops the stopped actions, and the entries that are forgotten or idle.
    void sweep();

    std::vector<Entry> order_;
    std::unordered_map<const Node*, size_t> byTarget_; // index into order_
    std::unordered_set<const Node*> paused_;
    bool updating_ = false;
    bool dirty_ = false; // something for sweep() to drop
    bool sweeping_ = false;
    size_t forgotten_ = 0;                // entries whose target was forgotten since the last sweep
    std::vector<RefPtr<Action>> dropped_; // sweep()'s actions to destroy; keeps its capacity
};

} // namespace engine
