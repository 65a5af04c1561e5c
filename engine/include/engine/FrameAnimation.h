// FrameAnimation: an interval action that shows a list of pictures on a Sprite one after the
// other, `delay` seconds each, `loops` times over (up to the largest unsigned 32-bit value;
// time is kept in double so such a count stays exact). Frame k of a loop shows from k × delay
// to (k + 1) × delay; at the end the last picture stays (nothing is restored). Pictures are
// set by file name through the texture cache, so a sprite's content size follows them. On a
// target that is not a Sprite the action only takes its time.
// Depends on: Action, Sprite.
#pragma once

#include "engine/Action.h"

#include <string>
#include <vector>

namespace engine {

class FrameAnimation : public IntervalAction {
public:
    // An animation of `frames` (file names), `delayPerFrame` seconds each (below 0 counts as 0),
    // `loops` times over; create() gives it held, once over unless told otherwise.
    FrameAnimation(std::vector<std::string> frames, double delayPerFrame, unsigned loops);
    static RefPtr<FrameAnimation> create(std::vector<std::string> frames, double delayPerFrame,
                                         unsigned loops = 1) {
        return make<FrameAnimation>(std::move(frames), delayPerFrame, loops);
    }

    // As made.
    const std::vector<std::string>& frames() const { return frames_; }
    double delayPerFrame() const { return delay_; }
    unsigned loops() const { return loops_; }

    void startWithTarget(Node* target) override;
    double step(double dt) override;
    // Shows the frame at progress t (0..1) of the whole animation.
    void update(float t) override;

private:
    void showFrameAt(double elapsed);
    void show(size_t index);

    std::vector<std::string> frames_;
    double delay_;
    unsigned loops_;
    size_t shown_ = static_cast<size_t>(-1);
};

} // namespace engine
