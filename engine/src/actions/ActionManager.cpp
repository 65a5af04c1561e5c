// ActionManager: per-target lists of running actions, stepped once a frame in the order
// the targets first received an action.
#include "engine/ActionManager.h"

#include "engine/Actions.h"
#include "engine/Node.h"

#include <algorithm>

namespace engine {

namespace {
// How far ahead of the target being stepped the pass asks for the next targets' actions:
// with thousands of targets they no longer sit in the cache, and stepping is mostly waiting.
constexpr size_t kPrefetchDistance = 4;
// Forgotten entries left for the next pass to drop, at least (see forgetTarget).
constexpr size_t kForgottenKept = 64;
} // namespace

ActionManager::Entry* ActionManager::find(const Node* target) {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : &order_[it->second];
}

const ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : &order_[it->second];
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target)
        return;
    if (paused)
        paused_.insert(target);
    Entry* entry = find(target);
    if (!entry) {
        byTarget_[target] = order_.size();
        entry = &order_.emplace_back();
        entry->target = target;
    }
    entry->paused = paused_.count(target) != 0;
    entry->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::stop(Entry& entry, size_t index) {
    entry.actions[index]->markStopped();
    dirty_ = true;
    // A pass may be inside this very action: it stays in the list until the pass is over.
    if (updating_) {
        entry.stale = true;
        return;
    }
    // Destroyed once the list is whole again: its destructor may destroy nodes, which forget
    // themselves here.
    const RefPtr<Action> gone = std::move(entry.actions[index]);
    entry.actions.erase(entry.actions.begin() + static_cast<std::ptrdiff_t>(index));
}

void ActionManager::stopAll(Entry& entry) {
    for (auto& a : entry.actions)
        a->markStopped();
    dirty_ = true;
    if (updating_) {
        entry.stale = !entry.actions.empty();
        return;
    }
    const auto gone = std::move(entry.actions); // destroyed last, as in stop()
    entry.actions.clear();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    if (Entry* entry = find(target))
        stopAll(*entry);
}

void ActionManager::forgetTarget(const Node* target) {
    paused_.erase(target);
    auto it = byTarget_.find(target);
    if (it == byTarget_.end())
        return;
    Entry& entry = order_[it->second];
    byTarget_.erase(it);
    // The entry itself goes at the next sweep: after the pass, or here once the forgotten
    // entries outnumber the others (views built and dropped between frames would otherwise
    // pile them up). It is marked before its actions go: destroying them may destroy other
    // nodes, whose forgetting may sweep and move the entries, so `entry` is not used after.
    entry.target = nullptr;
    ++forgotten_;
    dirty_ = true;
    stopAll(entry);
    if (!updating_ && !sweeping_ && forgotten_ > std::max<size_t>(kForgottenKept, order_.size() / 2))
        sweep();
}

void ActionManager::removeAction(Action* action) {
    if (!action || action->isStopped())
        return;
    Entry* entry = find(action->getTarget());
    if (!entry)
        return;
    auto& list = entry->actions;
    auto it =
        std::find_if(list.begin(), list.end(), [&](const RefPtr<Action>& a) { return a.get() == action; });
    if (it != list.end())
        stop(*entry, static_cast<size_t>(it - list.begin()));
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    Entry* entry = find(target);
    if (!entry)
        return;
    auto& list = entry->actions;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const RefPtr<Action>& a) { return !a->isStopped() && a->getTag() == tag; });
    if (it != list.end())
        stop(*entry, static_cast<size_t>(it - list.begin()));
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Entry* entry = find(target);
    if (!entry)
        return nullptr;
    for (const auto& a : entry->actions)
        if (!a->isStopped() && a->getTag() == tag)
            return a.get();
    return nullptr;
}

size_t ActionManager::numberOfRunningActions(const Node* target) const {
    const Entry* entry = find(target);
    if (!entry)
        return 0;
    return static_cast<size_t>(std::count_if(entry->actions.begin(), entry->actions.end(),
                                             [](const RefPtr<Action>& a) { return !a->isStopped(); }));
}

void ActionManager::pauseTarget(const Node* target) {
    paused_.insert(target);
    if (Entry* entry = find(target))
        entry->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    paused_.erase(target);
    if (Entry* entry = find(target))
        entry->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    return paused_.count(target) != 0;
}

void ActionManager::update(double dt) {
    updating_ = true;
    // Targets and actions added by call-backs during the pass start stepping next frame. A
    // call-back may add targets, which moves the entries: each is found by its index again.
    const size_t targets = order_.size();
    for (size_t i = 0; i < targets; ++i) {
        if (i + 2 * kPrefetchDistance < targets)
            __builtin_prefetch(order_[i + 2 * kPrefetchDistance].actions.data());
        if (i + kPrefetchDistance < targets) {
            const Entry& ahead = order_[i + kPrefetchDistance];
            __builtin_prefetch(ahead.target);
            if (!ahead.actions.empty())
                __builtin_prefetch(ahead.actions.front().get());
        }
        if (order_[i].paused || !order_[i].target || order_[i].actions.empty())
            continue;
        // Held so that a call-back removing its own target does not destroy it mid-step.
        const RefPtr<Node> target(order_[i].target);
        const size_t count = order_[i].actions.size();
        for (size_t k = 0; k < count; ++k) {
            Entry& entry = order_[i];
            if (entry.paused)
                break;
            // The action stays alive in the list, which only grows during the pass.
            Action* action = entry.actions[k].get();
            if (action->isStopped())
                continue;
            advance(*action, dt);
            if (action->isDone() && !action->isStopped()) {
                action->markStopped();
                order_[i].stale = true;
                dirty_ = true;
            }
        }
    }
    updating_ = false;
    if (dirty_)
        sweep();
}

void ActionManager::sweep() {
    sweeping_ = true;
    dirty_ = false;
    forgotten_ = 0;
    size_t kept = 0;
    for (size_t i = 0; i < order_.size(); ++i) {
        Entry& e = order_[i];
        if (e.stale) {
            for (auto& a : e.actions)
                if (a->isStopped())
                    dropped_.push_back(std::move(a));
            std::erase_if(e.actions, [](const RefPtr<Action>& a) { return !a; });
            e.stale = false;
        }
        if (!e.target || e.actions.empty()) {
            if (e.target)
                byTarget_.erase(e.target);
            continue;
        }
        if (kept != i) {
            order_[kept] = std::move(e);
            byTarget_[order_[kept].target] = kept;
        }
        ++kept;
    }
    order_.resize(kept);
    // Destroying an action may destroy nodes, which forget themselves here: now that the
    // entries are in order again.
    dropped_.clear();
    sweeping_ = false;
}

void ActionManager::clear() {
    for (auto& e : order_) {
        for (auto& a : e.actions)
            a->markStopped();
        e.stale = !e.actions.empty();
        e.target = nullptr;
    }
    byTarget_.clear();
    paused_.clear();
    dirty_ = true;
    if (updating_)
        return;
    const auto gone = std::move(order_); // destroyed last, as in stop()
    order_.clear();
}

} // namespace engine
