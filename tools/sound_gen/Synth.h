// A very small synthesiser for the pack's sounds: mono float buffers at one sample rate, a few
// oscillators with pitch sweeps, shaped noise, envelopes and simple filters. Everything is
// deterministic (the noise generator has a fixed seed per sound).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovi::sound {

inline constexpr int kRate = 22050;

enum class Wave { Sine, Triangle, Square, Saw };

class Buffer {
public:
    explicit Buffer(double seconds, bool loop = false);

    double seconds() const { return double(samples_.size()) / kRate; }
    std::vector<float>& samples() { return samples_; }
    const std::vector<float>& samples() const { return samples_; }

    // A tone from f0 to f1 Hz (exponential sweep) starting at t, lasting dur seconds, with a
    // linear attack and an exponential decay towards the end; `vibrato` is in semitones at 6 Hz.
    void tone(double t, double dur, double f0, double f1, Wave wave, double amp, double attack = 0.005,
              double decay = 4.0, double vibrato = 0.0);
    // A bell: a sine with a few inharmonic partials and a long decay.
    void bell(double t, double dur, double f, double amp);
    // A plucked note (soft attack, exponential decay, two harmonics).
    void pluck(double t, double dur, double f, double amp);
    // Noise through a band: `lo` and `hi` are one-pole high-pass and low-pass corner frequencies.
    // The envelope rises over `attack` and decays with `decay` (1/s).
    void noise(double t, double dur, double lo, double hi, double amp, double attack, double decay,
               std::uint32_t seed);
    // Noise whose low-pass corner moves from hi0 to hi1.
    void sweepNoise(double t, double dur, double hi0, double hi1, double amp, std::uint32_t seed);
    // Multiplies samples in [t, t + dur) by a tremolo of the given rate and depth (0..1).
    void tremolo(double t, double dur, double rate, double depth);

    // Scales the buffer so that its peak is `peak`, and fades the first and last few
    // milliseconds (not for loops, whose ends are already continuous).
    void finish(double peak);

private:
    void add(long i, float v);
    std::vector<float> samples_;
    bool loop_;
};

// Writes 16-bit mono PCM WAV.
bool writeWav(const Buffer& b, const std::string& path);
// Reads 16-bit PCM WAV (its channels averaged into one); false when it is none.
bool readWav(const std::string& path, std::vector<float>& samples, int& rate);

} // namespace tovi::sound
