// Action bases: interval actions consume time and hand back the rest; instant actions
// act at their first step.
#include "engine/Action.h"

#include <cmath>

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    done_ = false;
}

double exactReciprocal(double d) {
    int exponent = 0;
    // d = 2^(exponent - 1); well inside this range its reciprocal is a normal number.
    if (d > 0 && std::isfinite(d) && std::frexp(d, &exponent) == 0.5 && std::abs(exponent) < 1000)
        return 1.0 / d;
    return 0.0;
}

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
}

double InstantAction::step(double dt) {
    if (isDone())
        return dt;
    finish();
    execute();
    return dt;
}

} // namespace engine
