// ActionManager: per-target lists of running actions, stepped once a frame in the order
// the targets first received an action.
#include "engine/ActionManager.h"

#include "engine/Node.h"

#include <algorithm>

namespace engine {

std::shared_ptr<ActionManager::Entry> ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target)
        return;
    auto entry = find(target);
    if (!entry) {
        entry = std::make_shared<Entry>();
        entry->key = target;
        entry->target = target;
        byTarget_[target] = entry;
        order_.push_back(entry);
    }
    if (paused)
        paused_.insert(target);
    entry->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end())
        return;
    for (auto& a : it->second->actions)
        a->markStopped();
    it->second->actions.clear();
}

void ActionManager::forgetTarget(const Node* target) {
    paused_.erase(target);
    auto it = byTarget_.find(target);
    if (it == byTarget_.end())
        return;
    for (auto& a : it->second->actions)
        a->markStopped();
    it->second->actions.clear();
    byTarget_.erase(it);
}

void ActionManager::removeAction(Action* action) {
    if (!action)
        return;
    auto entry = find(action->getTarget());
    if (!entry)
        return;
    auto& list = entry->actions;
    auto it =
        std::find_if(list.begin(), list.end(), [&](const RefPtr<Action>& a) { return a.get() == action; });
    if (it != list.end()) {
        (*it)->markStopped();
        list.erase(it);
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    auto entry = find(target);
    if (!entry)
        return;
    auto& list = entry->actions;
    auto it =
        std::find_if(list.begin(), list.end(), [&](const RefPtr<Action>& a) { return a->getTag() == tag; });
    if (it != list.end()) {
        (*it)->markStopped();
        list.erase(it);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto entry = find(target);
    if (!entry)
        return nullptr;
    for (const auto& a : entry->actions)
        if (a->getTag() == tag)
            return a.get();
    return nullptr;
}

size_t ActionManager::numberOfRunningActions(const Node* target) const {
    auto entry = find(target);
    return entry ? entry->actions.size() : 0;
}

void ActionManager::pauseTarget(const Node* target) {
    paused_.insert(target);
}

void ActionManager::resumeTarget(const Node* target) {
    paused_.erase(target);
}

bool ActionManager::isTargetPaused(const Node* target) const {
    return paused_.count(target) != 0;
}

void ActionManager::update(double dt) {
    const auto entries = order_;
    for (const auto& entry : entries) {
        if (entry->actions.empty() || isTargetPaused(entry->key))
            continue;
        RefPtr<Node> target(entry->target.get());
        if (!target)
            continue;
        const auto actions = entry->actions;
        for (const auto& action : actions) {
            if (action->isStopped() || isTargetPaused(entry->key))
                continue;
            action->step(dt);
            if (action->isDone() && !action->isStopped()) {
                action->markStopped();
                auto& list = entry->actions;
                list.erase(std::remove_if(list.begin(), list.end(),
                                          [&](const RefPtr<Action>& a) { return a.get() == action.get(); }),
                           list.end());
            }
        }
    }
    // Forget targets that are gone or have nothing left to run.
    std::erase_if(order_, [this](const std::shared_ptr<Entry>& e) {
        if (e->target.get() && !e->actions.empty())
            return false;
        auto it = byTarget_.find(e->key);
        if (it != byTarget_.end() && it->second == e)
            byTarget_.erase(it);
        return true;
    });
}

void ActionManager::clear() {
    for (auto& e : order_)
        for (auto& a : e->actions)
            a->markStopped();
    order_.clear();
    byTarget_.clear();
    paused_.clear();
}

} // namespace engine
