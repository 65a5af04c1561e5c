// The concrete actions.
#include "engine/Actions.h"

#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

// ---- moves and jumps: deltas per frame, so simultaneous moves add up

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Reset for every run, as Repeat starts the same action again: with the old 1.0 left here, the
    // first step would throw the node back by nearly the whole delta_.
    previousT_ = 0.0f;
}

void MoveBy::update(float t) {
    if (!target_)
        return;
    const Vec2 step = delta_ * (t - previousT_);
    previousT_ = t;
    target_->setPosition(target_->getPosition() + step);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Measured at start, not at construction, so the path begins wherever earlier actions left the
    // node.
    delta_ = to_ - target->getPosition();
}

void JumpBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    previousOffset_ = {};
}

Vec2 JumpBy::offsetAt(float t) const {
    // An ease such as EaseBackOut can pass 1; the node then rests at the end point instead of
    // beginning another hop.
    if (t >= 1.0f)
        return delta_;
    // phase runs from 0 towards 1 within each hop and the parabola peaks in its middle: with 2
    // jumps, t = 0.25 gives phase 0.5 and a lift of the full height_.
    const float phase = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    const float lift = height_ * 4.0f * phase * (1.0f - phase);
    return {delta_.x * t, delta_.y * t + lift};
}

void JumpBy::update(float t) {
    if (!target_)
        return;
    const Vec2 offset = offsetAt(t);
    target_->setPosition(target_->getPosition() + (offset - previousOffset_));
    previousOffset_ = offset;
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = to_ - target->getPosition();
}

// ---- scale, rotation, opacity

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_)
        target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The end can be set only after the base has read the start scale. Each new run multiplies
    // again: by 1.5 from 2 gives 3, then 4.5.
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

void RotateTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.0f);
    // Takes the shorter way round: from 350 to 10 the raw -340 becomes 20, so the node ends at
    // 370, the same angle. Of two equal half turns the positive one is taken.
    diff_ = to_ - start_;
    if (diff_ > 180.0f)
        diff_ -= 360.0f;
    if (diff_ <= -180.0f)
        diff_ += 360.0f;
}

void RotateTo::update(float t) {
    if (target_)
        target_->setRotation(start_ + diff_ * t);
}

void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_)
        target_->setRotation(start_ + by_ * t);
}

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_)
        return;
    // t above 1 is cut off here; the clamp below catches what a negative eased t pushes out of
    // 0..255. The cast drops the fraction: 255 to 0 at t = 0.5 gives 127.
    const float v =
        static_cast<float>(from_) + (static_cast<float>(to_) - static_cast<float>(from_)) * std::min(t, 1.0f);
    target_->setOpacity(static_cast<unsigned char>(std::clamp(v, 0.0f, 255.0f)));
}

// ---- instants

void CallFunc::execute() {
    // Keep the function alive while it runs: it may stop the action that owns it.
    auto fn = fn_;
    if (fn)
        fn();
}

void Show::execute() {
    if (target_)
        target_->setVisible(true);
}

void Hide::execute() {
    if (target_)
        target_->setVisible(false);
}

void Place::execute() {
    if (target_)
        target_->setPosition(p_);
}

void RemoveSelf::execute() {
    if (target_)
        target_->removeFromParentAndCleanup(true);
}

// ---- composition

void Sequence::run(size_t index) {
    // An index past the end leaves running_ null, which ends the loop in step(). Each action
    // starts only on its turn, so a MoveTo measures from where the one before it ended.
    current_ = index;
    running_ = index < actions_.size() ? actions_[index].get() : nullptr;
    if (running_)
        running_->startWithTarget(target_);
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    run(0);
}

double Sequence::step(double dt) {
    while (running_) {
        Action& a = *running_;
        const double left = advance(a, dt);
        // Still running, or stopped by a call-back of its step.
        if (!a.isDone() || isStopped())
            return 0.0;
        // The rest of the frame goes to the next action, so no time is lost at the joint: a step
        // of 0.25 through a 0.1 s action leaves 0.15 for its successor.
        dt = left;
        run(current_ + 1);
    }
    finish();
    return dt;
}

double Sequence::duration() const {
    double d = 0;
    for (const auto& a : actions_)
        d += a->duration();
    return d;
}

void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    for (auto& a : actions_)
        a->startWithTarget(target);
}

double Spawn::step(double dt) {
    // The smallest rest counts, that of the child ending last: children of 0.1 and 0.3 s given 0.5
    // leave 0.4 and 0.2, and 0.2 is handed back.
    double leftover = dt;
    bool all = true;
    for (auto& a : actions_) {
        if (a->isDone())
            continue;
        const double left = advance(*a, dt);
        if (isStopped())
            return 0.0;
        if (a->isDone())
            leftover = std::min(leftover, left);
        else
            all = false;
    }
    if (!all)
        return 0.0;
    finish();
    return leftover;
}

double Spawn::duration() const {
    double d = 0;
    for (const auto& a : actions_)
        d = std::max(d, a->duration());
    return d;
}

void ActionList::markStopped() {
    Action::markStopped();
    // Passed down because nested sequences, spawns and repeats test their own flag after a child's
    // step.
    for (auto& a : actions_)
        a->markStopped();
}

void RepeatingAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatingAction::markStopped() {
    Action::markStopped();
    inner_->markStopped();
}

void Repeat::startWithTarget(Node* target) {
    RepeatingAction::startWithTarget(target);
    count_ = 0;
}

double Repeat::step(double dt) {
    if (times_ == 0) {
        finish();
        return dt;
    }
    for (;;) {
        const double left = advance(*inner_, dt);
        if (isStopped())
            return 0.0;
        if (!inner_->isDone())
            return 0.0;
        // Several rounds may share one step: an inner action of 0.25 s given 0.6 completes two
        // rounds and spends 0.1 on the third.
        if (++count_ >= times_) {
            finish();
            return left;
        }
        dt = left;
        inner_->startWithTarget(target_);
    }
}

double Repeat::duration() const {
    return inner_->duration() * times_;
}

double RepeatForever::step(double dt) {
    for (int guard = 0; guard < 10000; ++guard) {
        const double left = advance(*inner_, dt);
        if (isStopped() || !inner_->isDone())
            return 0.0;
        // Restarted before the time test below, so that leaving the loop there lets the next frame
        // begin a fresh round.
        inner_->startWithTarget(target_);
        // An inner action that used no time runs once a frame, not in an endless loop.
        if (left + kTimeEpsilon >= dt || left <= kTimeEpsilon)
            return 0.0;
        dt = left;
    }
    return 0.0;
}

double RepeatForever::duration() const {
    return std::numeric_limits<double>::infinity();
}

// ---- easing

namespace {
constexpr float kOvershoot = 1.70158f;
}

float EaseBackIn::ease(float t) {
    if (t >= 1.0f)
        return 1.0f;
    // Negative until t is about 0.63, so the inner action first runs backwards: t = 0.5 gives
    // about -0.088.
    return t * t * ((kOvershoot + 1.0f) * t - kOvershoot);
}

float EaseBackOut::ease(float t) {
    if (t >= 1.0f)
        return 1.0f;
    const float u = t - 1.0f;
    return u * u * ((kOvershoot + 1.0f) * u + kOvershoot) + 1.0f;
}

void EaseAction::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseAction::update(float t) {
    // The inner action is started and updated but not stepped here, so its own elapsed time plays
    // no part.
    inner_->update(ease_(t));
}

} // namespace engine
