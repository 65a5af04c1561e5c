// The concrete actions: moves, jumps, scales, rotations, fades, delays, call-backs,
// show/hide/place/remove-self, sequences, spawns, repeats and back easing.
#pragma once

#include "engine/Action.h"
#include "engine/Math.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace engine {

// Moves its target by `delta` over `d` seconds, as a change each frame, so other moves add up.
class MoveBy : public IntervalAction {
public:
    // A move by `delta` over `d` seconds (a d of 0 or below moves all of it at the first step);
    // create() gives it held.
    MoveBy(double d, Vec2 delta) : IntervalAction(d), delta_(delta) {}
    static RefPtr<MoveBy> create(double d, Vec2 delta) { return make<MoveBy>(d, delta); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 delta_;
    float previousT_ = 0.0f;
};

// Moves its target to `to`: the distance is taken when it starts, then moved by as MoveBy does.
class MoveTo : public MoveBy {
public:
    // A move to `to` over `d` seconds; create() gives it held.
    MoveTo(double d, Vec2 to) : MoveBy(d, {}), to_(to) {}
    static RefPtr<MoveTo> create(double d, Vec2 to) { return make<MoveTo>(d, to); }
    void startWithTarget(Node* target) override;

private:
    Vec2 to_;
};

// `jumps` parabolic hops of `height` that move the target by `delta` (a change each frame);
// a negative height jumps under the straight line.
class JumpBy : public IntervalAction {
public:
    // `jumps` hops of `height` that move by `delta` over `d` seconds; create() gives it held.
    JumpBy(double d, Vec2 delta, float height, int jumps)
        : IntervalAction(d), delta_(delta), height_(height), jumps_(jumps) {}
    static RefPtr<JumpBy> create(double d, Vec2 delta, float height, int jumps) {
        return make<JumpBy>(d, delta, height, jumps);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 offsetAt(float t) const;
    Vec2 delta_;
    float height_;
    int jumps_;
    Vec2 previousOffset_;
};

// Jumps to `to`: the distance is taken when it starts, then jumped as JumpBy does.
class JumpTo : public JumpBy {
public:
    // `jumps` hops of `height` that end at `to` after `d` seconds; create() gives it held.
    JumpTo(double d, Vec2 to, float height, int jumps) : JumpBy(d, {}, height, jumps), to_(to) {}
    static RefPtr<JumpTo> create(double d, Vec2 to, float height, int jumps) {
        return make<JumpTo>(d, to, height, jumps);
    }
    void startWithTarget(Node* target) override;

private:
    Vec2 to_;
};

// Scales its target from its scale at the start to `s` (or `sx`, `sy`) over `d` seconds.
class ScaleTo : public IntervalAction {
public:
    // A scale to `s` on both axes, or to `sx` and `sy`, over `d` seconds; create() gives it held.
    ScaleTo(double d, float s) : ScaleTo(d, s, s) {}
    ScaleTo(double d, float sx, float sy) : IntervalAction(d), endX_(sx), endY_(sy) {}
    static RefPtr<ScaleTo> create(double d, float s) { return make<ScaleTo>(d, s); }
    static RefPtr<ScaleTo> create(double d, float sx, float sy) { return make<ScaleTo>(d, sx, sy); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

// Multiplies its target's scale at the start by `sx`, `sy` over `d` seconds.
class ScaleBy : public ScaleTo {
public:
    // A scale by `sx` and `sy` (or `s` on both axes) over `d` seconds; create() gives it held.
    ScaleBy(double d, float sx, float sy) : ScaleTo(d, sx, sy), byX_(sx), byY_(sy) {}
    static RefPtr<ScaleBy> create(double d, float s) { return make<ScaleBy>(d, s, s); }
    static RefPtr<ScaleBy> create(double d, float sx, float sy) { return make<ScaleBy>(d, sx, sy); }
    void startWithTarget(Node* target) override;

private:
    float byX_, byY_;
};

// Turns its target to `angle` degrees the short way: the difference from the start angle
// (taken modulo 360) is brought into (-180, 180].
class RotateTo : public IntervalAction {
public:
    // A turn to `angle` degrees over `d` seconds; create() gives it held.
    RotateTo(double d, float angle) : IntervalAction(d), to_(angle) {}
    static RefPtr<RotateTo> create(double d, float angle) { return make<RotateTo>(d, angle); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float to_;
    float start_ = 0;
    float diff_ = 0;
};

// Turns its target by `angle` degrees (clockwise when positive) from its rotation at the start.
class RotateBy : public IntervalAction {
public:
    // A turn by `angle` degrees over `d` seconds; create() gives it held.
    RotateBy(double d, float angle) : IntervalAction(d), by_(angle) {}
    static RefPtr<RotateBy> create(double d, float angle) { return make<RotateBy>(d, angle); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float by_;
    float start_ = 0;
};

// Changes its target's own opacity from its value at the start to `opacity` over `d` seconds.
class FadeTo : public IntervalAction {
public:
    // A fade to `opacity` (0..255) over `d` seconds; create() gives it held.
    FadeTo(double d, unsigned char opacity) : IntervalAction(d), to_(opacity) {}
    static RefPtr<FadeTo> create(double d, unsigned char opacity) { return make<FadeTo>(d, opacity); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    unsigned char to_;
    unsigned char from_ = 255;
};

// Does nothing for `d` seconds; in a sequence it holds back what follows.
class DelayTime : public IntervalAction {
public:
    // A wait of `d` seconds; create() gives it held.
    explicit DelayTime(double d) : IntervalAction(d) {}
    static RefPtr<DelayTime> create(double d) { return make<DelayTime>(d); }
    void update(float) override {}
};

// Calls `fn` once; it may remove its own target, stop or add actions, or change screens.
class CallFunc : public InstantAction {
public:
    // A call of `fn` (an empty one calls nothing); create() gives it held.
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    static RefPtr<CallFunc> create(std::function<void()> fn) { return make<CallFunc>(std::move(fn)); }
    void execute() override;

private:
    std::function<void()> fn_;
};

// Makes its target visible.
class Show : public InstantAction {
public:
    // A new Show, held.
    static RefPtr<Show> create() { return make<Show>(); }
    void execute() override;
};

// Hides its target.
class Hide : public InstantAction {
public:
    // A new Hide, held.
    static RefPtr<Hide> create() { return make<Hide>(); }
    void execute() override;
};

// Sets its target's position to `p`.
class Place : public InstantAction {
public:
    // A jump of the position to `p` in one step; create() gives it held.
    explicit Place(Vec2 p) : p_(p) {}
    static RefPtr<Place> create(Vec2 p) { return make<Place>(p); }
    void execute() override;

private:
    Vec2 p_;
};

// Removes its target from its parent with clean-up (its subtree's actions and timers stop).
class RemoveSelf : public InstantAction {
public:
    // A new RemoveSelf, held.
    static RefPtr<RemoveSelf> create() { return make<RemoveSelf>(); }
    void execute() override;
};

// Runs a list of actions (the base of Sequence and Spawn). Stopping it stops them too, so no
// nested step runs after a call-back stopped or removed the target.
class ActionList : public Action {
public:
    // Holds `actions`, which must not be null; they start when the list starts.
    explicit ActionList(std::vector<RefPtr<Action>> actions, Kind kind = Kind::Other)
        : Action(kind), actions_(std::move(actions)) {}
    void markStopped() override;

protected:
    std::vector<RefPtr<Action>> actions_;
};

// Runs its actions one after the other; time one leaves over goes to the next, so several
// short ones can end in one frame. Its duration is the sum of theirs.
class Sequence final : public ActionList {
public:
    // The actions in that order (none: done at the first step); create() gives it held.
    explicit Sequence(std::vector<RefPtr<Action>> actions) : ActionList(std::move(actions), Kind::Sequence) {}
    static RefPtr<Sequence> create(std::initializer_list<RefPtr<Action>> actions) {
        return make<Sequence>(std::vector<RefPtr<Action>>(actions));
    }
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    double duration() const override;

private:
    // Starts action `index`, or none past the last.
    void run(size_t index);

    size_t current_ = 0;
    Action* running_ = nullptr; // actions_[current_], null past the last
};

// Runs its actions together; it ends when the longest does.
class Spawn : public ActionList {
public:
    // The actions at once (none: done at the first step); create() gives it held.
    using ActionList::ActionList;
    static RefPtr<Spawn> create(std::initializer_list<RefPtr<Action>> actions) {
        return make<Spawn>(std::vector<RefPtr<Action>>(actions));
    }
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    double duration() const override;
};

// Runs one inner action over and over (the base of Repeat and RepeatForever): starting it
// starts the inner action on the same target, and stopping it stops the inner action too.
class RepeatingAction : public Action {
public:
    // Holds `inner`, which must not be null.
    explicit RepeatingAction(RefPtr<Action> inner, Kind kind = Kind::Other)
        : Action(kind), inner_(std::move(inner)) {}
    void startWithTarget(Node* target) override;
    void markStopped() override;

protected:
    RefPtr<Action> inner_;
};

// Runs its inner action exactly `times` times, whatever the frame length (0: ends at once).
class Repeat : public RepeatingAction {
public:
    // `inner` run `times` times over; create() gives it held.
    Repeat(RefPtr<Action> inner, unsigned times) : RepeatingAction(std::move(inner)), times_(times) {}
    static RefPtr<Repeat> create(RefPtr<Action> inner, unsigned times) {
        return make<Repeat>(std::move(inner), times);
    }
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    double duration() const override;

private:
    unsigned times_;
    unsigned count_ = 0;
};

// Runs its inner action again and again, never ending by itself (its duration is infinite).
// An inner action that takes no time runs once a frame.
class RepeatForever final : public RepeatingAction {
public:
    // `inner` run over and over until stopped; create() gives it held.
    explicit RepeatForever(RefPtr<Action> inner) : RepeatingAction(std::move(inner), Kind::RepeatForever) {}
    static RefPtr<RepeatForever> create(RefPtr<Action> inner) {
        return make<RepeatForever>(std::move(inner));
    }
    double step(double dt) override;
    double duration() const override;
};

// Runs an interval action with its progress passed through an easing function.
class EaseAction : public IntervalAction {
public:
    // `inner` over its own duration, at progress ease(t); `inner` must not be null.
    EaseAction(RefPtr<IntervalAction> inner, float (*ease)(float))
        : IntervalAction(inner->duration()), inner_(std::move(inner)), ease_(ease) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RefPtr<IntervalAction> inner_;
    float (*ease_)(float);
};

// Back-in easing (overshoot 1.70158): the action first pulls back, then goes to its end.
class EaseBackIn : public EaseAction {
public:
    // `inner` eased in; create() gives it held.
    explicit EaseBackIn(RefPtr<IntervalAction> inner) : EaseAction(std::move(inner), ease) {}
    static RefPtr<EaseBackIn> create(RefPtr<IntervalAction> inner) {
        return make<EaseBackIn>(std::move(inner));
    }
    // The eased progress at t: 0 at 0 and 1 at 1, below 0 on the way.
    static float ease(float t);
};

// Back-out easing (overshoot 1.70158): the action overshoots its end, then settles on it.
class EaseBackOut : public EaseAction {
public:
    // `inner` eased out; create() gives it held.
    explicit EaseBackOut(RefPtr<IntervalAction> inner) : EaseAction(std::move(inner), ease) {}
    static RefPtr<EaseBackOut> create(RefPtr<IntervalAction> inner) {
        return make<EaseBackOut>(std::move(inner));
    }
    // The eased progress at t: 0 at 0 and 1 at 1, above 1 on the way.
    static float ease(float t);
};

// Steps `action` by dt as its step() does: interval actions, sequences and forever-repeats,
// what most of the actions on screen are made of, without a virtual call.
inline double advance(Action& action, double dt) {
    // Most often an interval action: the steps of sequences and repeats are.
    if (action.kind() == Action::Kind::Interval)
        return static_cast<IntervalAction&>(action).stepInterval(dt);
    if (action.kind() == Action::Kind::Sequence)
        return static_cast<Sequence&>(action).step(dt);
    if (action.kind() == Action::Kind::RepeatForever)
        return static_cast<RepeatForever&>(action).step(dt);
    return action.step(dt);
}

// Short forms for building sequences: seq(MoveTo::create(...), CallFunc::create(...)).
// A Sequence of the actions given, in that order.
template <class... A> RefPtr<Sequence> seq(A&&... actions) {
    return make<Sequence>(std::vector<RefPtr<Action>>{RefPtr<Action>(std::forward<A>(actions))...});
}
// A Spawn of the actions given.
template <class... A> RefPtr<Spawn> spawn(A&&... actions) {
    return make<Spawn>(std::vector<RefPtr<Action>>{RefPtr<Action>(std::forward<A>(actions))...});
}
// RepeatForever::create(a).
inline RefPtr<RepeatForever> forever(RefPtr<Action> a) {
    return RepeatForever::create(std::move(a));
}
// CallFunc::create(fn).
inline RefPtr<CallFunc> call(std::function<void()> fn) {
    return CallFunc::create(std::move(fn));
}
// DelayTime::create(d).
inline RefPtr<DelayTime> delay(double d) {
    return DelayTime::create(d);
}

} // namespace engine
