// FrameAnimation: picture changes driven by the action's elapsed time, in double precision.
// Depends on: Sprite.
#include "engine/FrameAnimation.h"

#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

FrameAnimation::FrameAnimation(std::vector<std::string> frames, double delayPerFrame, unsigned loops)
    : IntervalAction(static_cast<double>(frames.size()) * std::max(0.0, delayPerFrame) *
                         static_cast<double>(loops),
                     Kind::Other),
      frames_(std::move(frames)), delay_(std::max(0.0, delayPerFrame)), loops_(loops) {}

void FrameAnimation::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    shown_ = static_cast<size_t>(-1);
}

double FrameAnimation::step(double dt) {
    if (isDone())
        return dt;
    const double total = duration();
    const double remaining = total - elapsed_;
    if (dt + kTimeEpsilon >= remaining) {
        elapsed_ = total;
        if (!frames_.empty() && loops_ > 0)
            show(frames_.size() - 1);
        finish();
        return std::max(0.0, dt - remaining);
    }
    elapsed_ += dt;
    showFrameAt(elapsed_);
    return 0.0;
}

void FrameAnimation::update(float t) {
    showFrameAt(static_cast<double>(t) * duration());
}

void FrameAnimation::showFrameAt(double elapsed) {
    if (frames_.empty() || delay_ <= 0.0)
        return;
    // The small allowance keeps a frame boundary reached by adding frame lengths from being
    // missed by a rounding error.
    const double k = std::floor((elapsed + kTimeEpsilon) / delay_);
    const double n = static_cast<double>(frames_.size());
    show(static_cast<size_t>(std::fmod(k, n)));
}

void FrameAnimation::show(size_t index) {
    if (index == shown_)
        return;
    shown_ = index;
    if (auto* sprite = dynamic_cast<Sprite*>(getTarget()))
        sprite->setTexture(frames_[index]);
}

} // namespace engine
