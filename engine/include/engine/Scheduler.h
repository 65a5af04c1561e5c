// Scheduler: timers of nodes, fired once a frame in the order they were scheduled.
// A timer fires when the time accumulated since its previous call (or since it was
// scheduled, after its delay) reaches its interval, at most once a frame; it is given
// that accumulated time and the accumulation starts again. Interval 0 fires every frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    // Given the seconds accumulated since the timer's previous call.
    using Callback = std::function<void(float)>;
    // A repeat count without end.
    static constexpr unsigned kForever = 0xfffffffeu;

    // `repeat` counts the calls after the first (kForever for no end). Scheduling a key that
    // the target already has updates that timer's interval, repeat and delay in place.
    void schedule(Callback cb, const Node* target, std::string key, float interval, unsigned repeat,
                  float delay, bool paused);
    // Removes that timer of `target`; it is not called again, even later in this frame's pass.
    void unschedule(std::string_view key, const Node* target);
    // Removes every timer of `target` the same way.
    void unscheduleAllForTarget(const Node* target);
    // Drops the timers and the paused state of a target that is being destroyed.
    void forgetTarget(const Node* target);
    // True while `target` has a timer of that key.
    bool isScheduled(std::string_view key, const Node* target) const;
    // A paused target's timers neither accumulate time nor fire, until it is resumed; a target
    // may be paused before it has a timer.
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    bool isTargetPaused(const Node* target) const;
    // Adds `dt` seconds to every timer of every unpaused target and fires those that are due,
    // in scheduling order; timers scheduled during the pass are first considered in the next.
    void update(double dt);
    // Removes every timer and forgets every pause.
    void clear();

private:
    struct Timer {
        const Node* target;
        std::string key;
        Callback callback;
        double interval;
        unsigned repeat;
        double delay;
        double elapsed = 0.0;
        unsigned executed = 0;
        bool useDelay = false;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Timer>> timers_;
    std::unordered_set<const Node*> paused_;
};

} // namespace engine
