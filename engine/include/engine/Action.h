// Actions: timed changes of a node, run by the director's action manager.
// An action advances with step(dt) and hands back the time it did not use, so a
// sequence can finish several short steps in one frame and a zero-length action
// completes at its first step. Moves and jumps apply their change as a delta each
// frame, so two of them on one node add up.
#pragma once

#include "engine/Ref.h"

#include <limits>

namespace engine {

class Node;

class Action : public Ref {
public:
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
    virtual void markStopped() { stopped_ = true; }

protected:
    void finish() { done_ = true; }
    Node* target_ = nullptr;

private:
    bool done_ = false;
    bool stopped_ = false;
    int tag_ = -1;
};

// An action that moves its target over a fixed time; subclasses implement update(t), t in 0..1.
class IntervalAction : public Action {
public:
    explicit IntervalAction(double duration) : duration_(duration < 0 ? 0 : duration) {}
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    double duration() const override { return duration_; }
    // Sets the state at progress t (0..1, easing may go beyond).
    virtual void update(float t) = 0;

protected:
    double elapsed_ = 0.0;

private:
    double duration_;
};

// An action that acts once and is done at its first step.
class InstantAction : public Action {
public:
    double step(double dt) override;
    virtual void execute() = 0;
};

inline constexpr double kTimeEpsilon = 1e-6;
inline constexpr unsigned kRepeatUnlimited = std::numeric_limits<unsigned>::max();

} // namespace engine
