// ActionManager: runs the actions of every target once a frame. It stays sound when a
// call-back removes its own target or other nodes, or stops or adds actions: each pass
// works on a snapshot, holds a reference to the target it steps, and skips stopped actions.
// A target's pause is kept apart from its action list: actions added to a paused target
// while it has none running wait with it until it is resumed.
#pragma once

#include "engine/Action.h"
#include "engine/Ref.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Node;

class ActionManager {
public:
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActionsFromTarget(const Node* target);
    // Drops everything known about a target that is being destroyed.
    void forgetTarget(const Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActions(const Node* target) const;
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    bool isTargetPaused(const Node* target) const;
    void update(double dt);
    void clear();

private:
    struct Entry {
        const Node* key = nullptr;
        WeakRef<Node> target;
        std::vector<RefPtr<Action>> actions;
    };
    std::shared_ptr<Entry> find(const Node* target) const;

    std::unordered_map<const Node*, std::shared_ptr<Entry>> byTarget_;
    std::vector<std::shared_ptr<Entry>> order_;
    std::unordered_set<const Node*> paused_;
};

} // namespace engine
