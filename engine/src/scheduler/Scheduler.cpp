// Scheduler: one list of timers in scheduling order; each pass works on a snapshot so a
// callback may unschedule or reschedule itself or others.
#include "engine/Scheduler.h"

#include "engine/Action.h"

#include <algorithm>

namespace engine {

// Runs callbacks after a delay or at intervals, each timer identified by its target and key.
// update adds the passed time to every timer that is neither removed nor paused and fires those
// that are due. Pausing is recorded per target, not per timer, so it also covers timers added
// later.
void Scheduler::schedule(Callback cb, const Node* target, std::string key, float interval, unsigned repeat,
                         float delay, bool paused) {
    for (auto& t : timers_) {
        if (!t->removed && t->target == target && t->key == key) {
            t->callback = std::move(cb);
            t->interval = interval;
            t->repeat = repeat;
            t->delay = delay;
            return;
        }
    }
    auto t = std::make_shared<Timer>(Timer{target, std::move(key), std::move(cb), interval, repeat, delay});
    // Without a delay the first run waits for the interval, like the later ones.
    t->useDelay = delay > 0.0f;
    timers_.push_back(std::move(t));
    if (paused)
        paused_.insert(target);
}

void Scheduler::unschedule(std::string_view key, const Node* target) {
    auto it = std::find_if(timers_.begin(), timers_.end(), [&](const std::shared_ptr<Timer>& t) {
        return t->target == target && t->key == key;
    });
    if (it != timers_.end()) {
        (*it)->removed = true;
        timers_.erase(it);
    }
}

void Scheduler::unscheduleAllForTarget(const Node* target) {
    std::erase_if(timers_, [&](const std::shared_ptr<Timer>& t) {
        if (t->target != target)
            return false;
        t->removed = true;
        return true;
    });
}

void Scheduler::forgetTarget(const Node* target) {
    unscheduleAllForTarget(target);
    // Unscheduling alone keeps the pause mark; dropping it here stops a later node at the same
    // address from starting out paused.
    paused_.erase(target);
}

bool Scheduler::isScheduled(std::string_view key, const Node* target) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const std::shared_ptr<Timer>& t) { return t->target == target && t->key == key; });
}

void Scheduler::pauseTarget(const Node* target) {
    paused_.insert(target);
}
void Scheduler::resumeTarget(const Node* target) {
    paused_.erase(target);
}
bool Scheduler::isTargetPaused(const Node* target) const {
    return paused_.count(target) != 0;
}

void Scheduler::update(double dt) {
    const auto timers = timers_;
    for (const auto& t : timers) {
        // The flag matters because the snapshot still holds timers erased earlier in this pass.
        if (t->removed || paused_.count(t->target))
            continue;
        t->elapsed += dt;
        const double due = t->useDelay ? t->delay : t->interval;
        if (t->elapsed + kTimeEpsilon < due)
            continue;
        const double elapsed = t->elapsed;
        // Reset to zero, not reduced by the interval, so a long frame fires once: interval 0.5 and
        // dt 1.2 give one call with 1.2.
        t->elapsed = 0.0;
        t->useDelay = false;
        // repeat counts the runs after the first: with 2, executed is 0, 1, 2 and the third run is
        // the last.
        const bool last = t->repeat != kForever && t->executed >= t->repeat;
        ++t->executed;
        // Removed before the callback runs, so the callback can schedule the same key as a new
        // timer.
        if (last)
            unschedule(t->key, t->target);
        // Keep the callback alive while it runs: it may reschedule or unschedule this timer.
        Callback cb = t->callback;
        cb(static_cast<float>(elapsed));
    }
}

void Scheduler::clear() {
    // Marks the timers so that a pass still under way skips them.
    for (auto& t : timers_)
        t->removed = true;
    timers_.clear();
    paused_.clear();
}

} // namespace engine
