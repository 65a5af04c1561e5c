// Action bases: interval actions consume time and hand back the rest; instant actions
// act at their first step.
#include "engine/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    done_ = false;
}

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
}

double IntervalAction::step(double dt) {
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
    update(static_cast<float>(elapsed_ / duration_));
    return 0.0;
}

double InstantAction::step(double dt) {
    if (isDone())
        return dt;
    finish();
    execute();
    return dt;
}

} // namespace engine
