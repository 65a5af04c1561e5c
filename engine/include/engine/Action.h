// Actions: timed changes of a node, run by the director's action manager.
// An action advances with step(dt) and hands back the time it did not use, so a
// sequence can finish several short steps in one frame and a zero-length action
// completes at its first step. Moves and jumps apply their change as a delta each
// frame, so two of them on one node add up.
#pragma once

#include "engine/Ref.h"

#include <algorithm>

namespace engine {

class Node;

// 1 / d where that is exact (d a power of two), so that x * exactReciprocal(d) is x / d to the
// last bit for every x: both are one and the same real number, rounded once. 0 for every other d.
double exactReciprocal(double d);

// Seconds that do not count: a step within this of an action's or a timer's end reaches it, so
// that float sums of frame lengths do not cost a frame.
inline constexpr double kTimeEpsilon = 1e-6;

class Action : public Ref {
public:
    // How an action is stepped: the kinds that most actions on screen are made of are stepped
    // by advance() (Actions.h) without a virtual call, every other one through step().
    enum class Kind : unsigned char { Other, Interval, Sequence, RepeatForever };

    // Which of the kinds above the action is; fixed when it is made.
    Kind kind() const { return kind_; }

    // Binds the action to its target and resets its progress; called when it starts.
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds and returns the part of dt left over once the action is done
    // (0 while it is still running).
    virtual double step(double dt) = 0;
    bool isDone() const { return done_; }
    // Total length in seconds; infinity for actions that never end.
    virtual double duration() const { return 0.0; }

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Set by the action manager when the action is stopped; a stopped action never steps again.
    bool isStopped() const { return stopped_; }
    // Marks the action stopped (and, in a list or repeat, the actions it runs).
    virtual void markStopped() { stopped_ = true; }

protected:
    Action() = default;
    explicit Action(Kind kind) : kind_(kind) {}
    void finish() { done_ = true; }
    Node* target_ = nullptr;

private:
    bool done_ = false;
    bool stopped_ = false;
    Kind kind_ = Kind::Other;
    int tag_ = -1;
};

// An action that moves its target over a fixed time; subclasses implement update(t), t in 0..1.
// A subclass that steps otherwise (overrides step) says so with Kind::Other.
class IntervalAction : public Action {
public:
    // An action of `duration` seconds (below 0 counts as 0: it ends at its first step).
    explicit IntervalAction(double duration, Kind kind = Kind::Interval)
        : Action(kind), duration_(duration < 0 ? 0 : duration), reciprocal_(exactReciprocal(duration_)) {}
    void startWithTarget(Node* target) override;
    double step(double dt) override { return stepInterval(dt); }
    double duration() const override { return duration_; }
    // Sets the state at progress t (0..1, easing may go beyond).
    virtual void update(float t) = 0;

    // The step of an interval action: inline, so that advance() needs no virtual call for it.
    double stepInterval(double dt) {
        if (isDone())
            return dt;
        const double remaining = duration_ - elapsed_;
        if (dt + kTimeEpsilon >= remaining) {
            elapsed_ = duration_;
            update(1.0f);
            finish();
            return std::max(0.0, dt - remaining);
        }
        elapsed_ += dt;
        update(static_cast<float>(progress()));
        return 0.0;
    }

protected:
    double elapsed_ = 0.0;

private:
    // elapsed / duration, bit for bit; by a power of two (0.25, 0.5, 1, 2 s, most of the
    // game's durations) as a multiplication, at a fraction of the division's cost.
    double progress() const { return reciprocal_ != 0.0 ? elapsed_ * reciprocal_ : elapsed_ / duration_; }

    double duration_;
    double reciprocal_;
};

// An action that acts once and is done at its first step.
class InstantAction : public Action {
public:
    double step(double dt) override;
    // Acts on the target; called once, at the action's first step.
    virtual void execute() = 0;
};

} // namespace engine
