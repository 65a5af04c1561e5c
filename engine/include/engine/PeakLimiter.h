// PeakLimiter: the last stage of the sound mix. Effects and music are added up in floating
// point, where a sum louder than full scale is still exact; the limiter then brings every
// sample within its ceiling, so the mix never clips however many sounds play at once.
#pragma once

#include <cstddef>

namespace engine {

// The gain falls at once to what the loudest sample of a frame needs to stay within the
// ceiling, and recovers towards 1 over the release time. Sound that stays within the ceiling
// passes unchanged.
class PeakLimiter {
public:
    // ceiling: the largest magnitude a sample leaves with (full scale is 1); sampleRate in
    // frames a second; releaseSeconds: how quickly the gain recovers after a peak.
    PeakLimiter(float ceiling, int sampleRate, float releaseSeconds);

    // Limits `frames` frames of `channels` interleaved samples in place.
    void process(float* samples, size_t frames, int channels);
    // The gain the next frame starts from: 1 while nothing needs limiting.
    float gain() const { return gain_; }

private:
    float ceiling_;
    float recovery_; // the share of the distance to 1 the gain makes up each frame
    float gain_ = 1.0f;
};

} // namespace engine
