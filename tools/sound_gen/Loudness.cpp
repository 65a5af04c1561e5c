// Loudness: the K-weighting filters, the gated block loudness and the oversampled peak.
#include "Loudness.h"

#include <engine/PeakLimiter.h>

#include <algorithm>
#include <cmath>

namespace tovi::sound {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSilence = -100.0;

struct Biquad {
    double b0, b1, b2, a1, a2; // normalised by a0
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double step(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// The two stages of the K-weighting at any sample rate, as audio-cookbook biquads: a high
// shelf of +4 dB about 1.5 kHz (the head) and a high pass at 38 Hz.
Biquad headShelf(int rate) {
    const double gainDb = 4.0, q = 0.7071067811865476, f = 1500.0;
    const double a = std::pow(10.0, gainDb / 40.0), w = 2 * kPi * f / rate;
    const double alpha = std::sin(w) / (2 * q), c = std::cos(w), s = 2 * std::sqrt(a) * alpha;
    const double a0 = (a + 1) - (a - 1) * c + s;
    return {a * ((a + 1) + (a - 1) * c + s) / a0, -2 * a * ((a - 1) + (a + 1) * c) / a0,
            a * ((a + 1) + (a - 1) * c - s) / a0, 2 * ((a - 1) - (a + 1) * c) / a0,
            ((a + 1) - (a - 1) * c - s) / a0};
}

Biquad highPass(int rate) {
    const double q = 0.5, f = 38.0;
    const double w = 2 * kPi * f / rate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    const double a0 = 1 + alpha;
    return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}

double toLufs(double meanSquare) {
    return meanSquare > 0 ? -0.691 + 10 * std::log10(meanSquare) : kSilence;
}

float gainOf(double db) {
    return static_cast<float>(std::pow(10.0, db / 20.0));
}

void scale(std::vector<float>& samples, float gain) {
    for (float& v : samples)
        v *= gain;
}

} // namespace

double integratedLoudness(const std::vector<float>& samples, int rate) {
    if (samples.empty() || rate <= 0)
        return kSilence;
    Biquad shelf = headShelf(rate), pass = highPass(rate);
    std::vector<double> squares(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const double k = pass.step(shelf.step(samples[i]));
        squares[i] = k * k;
    }
    const size_t block = static_cast<size_t>(0.4 * rate), hop = static_cast<size_t>(0.1 * rate);
    std::vector<double> powers;
    if (squares.size() < block) {
        double sum = 0;
        for (double v : squares)
            sum += v;
        powers.push_back(sum / static_cast<double>(squares.size()));
    } else {
        for (size_t start = 0; start + block <= squares.size(); start += hop) {
            double sum = 0;
            for (size_t i = start; i < start + block; ++i)
                sum += squares[i];
            powers.push_back(sum / static_cast<double>(block));
        }
    }
    auto gatedMean = [&](double gate) {
        double sum = 0;
        size_t count = 0;
        for (double p : powers)
            if (toLufs(p) > gate)
                sum += p, ++count;
        return count ? sum / static_cast<double>(count) : 0.0;
    };
    const double absolute = gatedMean(-70.0);
    if (absolute <= 0)
        return kSilence;
    return toLufs(gatedMean(toLufs(absolute) - 10.0));
}

double truePeak(const std::vector<float>& samples) {
    // Four phases between samples, each interpolated by a Hann-windowed sinc of 16 taps.
    constexpr int kPhases = 4, kHalf = 8;
    double peak = 0;
    const long n = static_cast<long>(samples.size());
    for (long i = 0; i < n; ++i) {
        peak = std::max(peak, std::fabs(double(samples[static_cast<size_t>(i)])));
        for (int p = 1; p < kPhases; ++p) {
            const double frac = double(p) / kPhases;
            double v = 0;
            for (long k = -kHalf + 1; k <= kHalf; ++k) {
                const long j = i + k;
                if (j < 0 || j >= n)
                    continue;
                const double t = double(k) - frac;
                const double sinc = std::sin(kPi * t) / (kPi * t);
                const double window = 0.5 * (1 + std::cos(kPi * t / kHalf));
                v += samples[static_cast<size_t>(j)] * sinc * window;
            }
            peak = std::max(peak, std::fabs(v));
        }
    }
    return peak > 0 ? 20 * std::log10(peak) : kSilence;
}

void normalise(std::vector<float>& samples, int rate, bool loop) {
    if (integratedLoudness(samples, rate) <= kSilence)
        return;
    // Each pass brings the loudness to the target and limits what then peaks too high; the
    // limited sound is a little quieter, so the next pass raises it again, and the peaks settle.
    constexpr int kPasses = 8;
    constexpr double kLimiterMargin = 0.5; // dB under the ceiling, for the peaks between samples
    for (int pass = 0; pass < kPasses; ++pass) {
        scale(samples, gainOf(kTargetLoudness - integratedLoudness(samples, rate)));
        if (truePeak(samples) <= kPeakBeforeEncoding)
            return;
        engine::PeakLimiter limiter(gainOf(kPeakBeforeEncoding - kLimiterMargin), rate, 0.02f);
        if (loop) {
            std::vector<float> before = samples;
            limiter.process(before.data(), before.size(), 1);
        }
        limiter.process(samples.data(), samples.size(), 1);
    }
    // The peak ceiling comes first: what is still over it is taken off the whole sound.
    const double over = truePeak(samples) - kPeakBeforeEncoding;
    if (over > 0)
        scale(samples, gainOf(-over));
}

} // namespace tovi::sound
