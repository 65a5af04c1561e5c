// PeakLimiter: an instant-attack, smooth-release peak limiter on interleaved float frames.
#include "engine/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

PeakLimiter::PeakLimiter(float ceiling, int sampleRate, float releaseSeconds)
    : ceiling_(ceiling), recovery_(1.0f - std::exp(-1.0f / (std::max(releaseSeconds, 1e-4f) *
                                                            static_cast<float>(std::max(sampleRate, 1))))) {}

void PeakLimiter::process(float* samples, size_t frames, int channels) {
    const size_t width = static_cast<size_t>(std::max(channels, 1));
    for (size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * width;
        float peak = 0.0f;
        for (size_t c = 0; c < width; ++c)
            peak = std::max(peak, std::fabs(frame[c]));
        // Recover first, then fall to what this frame needs: no sample passes above the ceiling.
        gain_ += (1.0f - gain_) * recovery_;
        if (peak * gain_ > ceiling_)
            gain_ = ceiling_ / peak;
        // The clamp only catches the rounding of the product.
        if (gain_ < 1.0f)
            for (size_t c = 0; c < width; ++c)
                frame[c] = std::clamp(frame[c] * gain_, -ceiling_, ceiling_);
    }
}

} // namespace engine
