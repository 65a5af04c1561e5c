/*
 * Builds sounds by summing short generated events into one mono buffer, and moves sample data to
 * and from 16-bit WAV. Tones and noise both compute oscillator or filter state sample by sample,
 * shape it with an envelope and mix it in through add(), so events may overlap in any order.
 * Tremolo and the final scaling instead change what the buffer already holds, so they must come
 * after the events they are meant to affect.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tovi::sound {

namespace {

// Only the fractional part of the phase counts, so callers may let it grow without bound. Triangle
// runs from -1 at p = 0 up to 1 at p = 0.5 and back down.
double osc(Wave w, double phase) {
    double p = phase - std::floor(phase);
    switch (w) {
    case Wave::Sine:
        return std::sin(2 * M_PI * p);
    case Wave::Triangle:
        return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Wave::Square: // softened: a sine driven into a gentle clip
        return std::tanh(3 * std::sin(2 * M_PI * p)) * 0.8;
    case Wave::Saw:
        return 2 * p - 1;
    }
    return 0;
}

// The state wraps modulo 2^32, so one seed gives one fixed sequence. Its top 24 bits divided by
// 2^23 span 0 to just under 2, and subtracting 1 gives the range [-1, 1).
struct Noise {
    std::uint32_t s;
    double next() {
        s = s * 1664525u + 1013904223u;
        return double(s >> 8) / double(1u << 23) - 1.0;
    }
};

// Coefficient a for the update y += a * (x - y). It stays between 0 and 1 for a positive cutoff:
// 1000 Hz at 22050 samples per second gives about 0.25.
double onePole(double cutoff) {
    return 1.0 - std::exp(-2 * M_PI * cutoff / kRate);
}

} // namespace

Buffer::Buffer(double seconds, bool loop) : samples_(size_t(seconds * kRate), 0.0f), loop_(loop) {}

void Buffer::add(long i, float v) {
    const long n = long(samples_.size());
    if (loop_) {
        // The second modulo handles negative positions, as % keeps the sign in C++: with n = 100,
        // i = -3 gives -3, then 97. A looping buffer must hold at least one sample.
        samples_[size_t(((i % n) + n) % n)] += v; // tails wrap round: the loop has no seam
    } else if (i >= 0 && i < n) {
        samples_[size_t(i)] += v;
    }
}

void Buffer::tone(double t, double dur, double f0, double f1, Wave wave, double amp, double attack,
                  double decay, double vibrato) {
    const long start = long(t * kRate), len = long(dur * kRate);
    double phase = 0;
    for (long k = 0; k < len; ++k) {
        double x = double(k) / kRate, u = double(k) / len;
        // Equal steps of u give equal pitch ratios: from 400 to 100 Hz the midpoint is 200. Both
        // frequencies must be non-zero and of the same sign.
        double f = f0 * std::pow(f1 / f0, u);
        if (vibrato > 0)
            f *= std::pow(2.0, vibrato * std::sin(2 * M_PI * 6 * x) / 12);
        // Phase is accumulated rather than computed as f * x, which would jump as the sweep or
        // vibrato changes f.
        phase += f / kRate;
        double env = std::min(1.0, x / attack) * std::exp(-decay * x);
        double tail = std::min(1.0, (len - k) / (0.01 * kRate)); // no click at the end
        add(start + k, float(amp * env * tail * osc(wave, phase)));
    }
}

void Buffer::bell(double t, double dur, double f, double amp) {
    // Each pair is a frequency ratio and a relative level. The ratio also adds to the decay rate,
    // so the partial at 5.4 fades at 8.4 per second and the fundamental at 4.
    const double partials[][2] = {{1.0, 1.0}, {2.76, 0.35}, {5.4, 0.15}, {2.0, 0.25}};
    for (auto& p : partials)
        tone(t, dur, f * p[0], f * p[0], Wave::Sine, amp * p[1], 0.002, 3.0 + p[0]);
}

void Buffer::pluck(double t, double dur, double f, double amp) {
    tone(t, dur, f, f, Wave::Sine, amp, 0.01, 3.2);
    tone(t, dur, 2 * f, 2 * f, Wave::Triangle, amp * 0.18, 0.01, 5.0);
}

void Buffer::noise(double t, double dur, double lo, double hi, double amp, double attack, double decay,
                   std::uint32_t seed) {
    Noise n{seed};
    const long start = long(t * kRate), len = long(dur * kRate);
    const double aHi = onePole(hi), aLo = onePole(lo);
    double lp = 0, lp2 = 0, slow = 0;
    for (long k = 0; k < len; ++k) {
        double x = double(k) / kRate;
        // Two equal low passes in series steepen the upper edge; subtracting a slower low pass of
        // their output then removes what lies below lo.
        lp += aHi * (n.next() - lp);
        lp2 += aHi * (lp - lp2);
        slow += aLo * (lp2 - slow);
        double band = lp2 - slow;
        double env = std::min(1.0, x / std::max(attack, 1e-4)) * std::exp(-decay * x);
        double tail = std::min(1.0, (len - k) / (0.01 * kRate));
        add(start + k, float(amp * env * tail * band * 3));
    }
}

void Buffer::sweepNoise(double t, double dur, double hi0, double hi1, double amp, std::uint32_t seed) {
    Noise n{seed};
    const long start = long(t * kRate), len = long(dur * kRate);
    double lp = 0, lp2 = 0;
    for (long k = 0; k < len; ++k) {
        double u = double(k) / len;
        // The coefficient is recomputed for each sample because the corner moves, while the filter
        // state carries over so the sweep stays smooth.
        double a = onePole(hi0 * std::pow(hi1 / hi0, u));
        lp += a * (n.next() - lp);
        lp2 += a * (lp - lp2);
        double env = std::sin(M_PI * u); // swells and fades
        add(start + k, float(amp * env * lp2 * 2.5));
    }
}

void Buffer::tremolo(double t, double dur, double rate, double depth) {
    const long start = long(t * kRate), len = long(dur * kRate);
    for (long k = 0; k < len; ++k) {
        long i = start + k;
        // Unlike add(), positions outside the buffer are skipped even in a loop.
        if (i < 0 || i >= long(samples_.size()))
            continue;
        // The gain swings between 1 - depth and 1, starting at the low point: depth 0.4 starts at
        // 0.6.
        double m = 1 - depth * 0.5 * (1 + std::cos(2 * M_PI * rate * double(k) / kRate));
        samples_[size_t(i)] *= float(m);
    }
}

void Buffer::finish(double peak) {
    float m = 0;
    for (float v : samples_)
        m = std::max(m, std::fabs(v));
    // A silent buffer is left alone, since scaling it would divide by zero.
    if (m > 0)
        for (float& v : samples_)
            v = float(v * peak / m);
    if (!loop_) {
        // 4 ms is 88 samples at 22050 per second. Capping at half the length keeps the two fades
        // from overlapping in very short sounds.
        const size_t fade = std::min(samples_.size() / 2, size_t(0.004 * kRate));
        for (size_t i = 0; i < fade; ++i) {
            float g = float(i) / float(fade);
            samples_[i] *= g;
            samples_[samples_.size() - 1 - i] *= g;
        }
    }
}

bool writeWav(const Buffer& b, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const auto& s = b.samples();
    // Bytes are written lowest first by shifting, so the file is little-endian whatever the host's
    // byte order.
    auto u32 = [&](std::uint32_t v) {
        unsigned char c[4] = {(unsigned char)v, (unsigned char)(v >> 8), (unsigned char)(v >> 16),
                              (unsigned char)(v >> 24)};
        std::fwrite(c, 1, 4, f);
    };
    auto u16 = [&](std::uint16_t v) {
        unsigned char c[2] = {(unsigned char)v, (unsigned char)(v >> 8)};
        std::fwrite(c, 1, 2, f);
    };
    const std::uint32_t bytes = std::uint32_t(s.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36.
    u32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(bytes);
    for (float v : s) {
        // Clamping comes before the conversion because mixed events can exceed full scale, and the
        // 16-bit cast would wrap them to the opposite sign.
        long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        u16(std::uint16_t(std::int16_t(q)));
    }
    return std::fclose(f) == 0;
}

bool readWav(const std::string& path, std::vector<float>& samples, int& rate) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    auto u16 = [&](size_t at) { return std::uint32_t(d[at]) | std::uint32_t(d[at + 1]) << 8; };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
        return false;
    std::uint32_t channels = 0, bits = 0;
    samples.clear();
    // Walks the chunks and passes over unknown ones. The format chunk must precede the data, as
    // samples are decoded only once channels and bits are known.
    for (size_t at = 12; at + 8 <= d.size();) {
        const std::uint32_t length = u32(at + 4);
        const size_t body = at + 8, end = std::min(d.size(), body + length);
        if (std::memcmp(d.data() + at, "fmt ", 4) == 0 && length >= 16) {
            channels = u16(body + 2);
            rate = static_cast<int>(u32(body + 4));
            bits = u16(body + 14);
        } else if (std::memcmp(d.data() + at, "data", 4) == 0 && channels > 0 && bits == 16) {
            // The channels of a frame are averaged into one.
            for (size_t frame = body; frame + 2 * channels <= end; frame += 2 * channels) {
                float sum = 0;
                for (std::uint32_t c = 0; c < channels; ++c)
                    sum += float(std::int16_t(u16(frame + 2 * c))) / 32768.0f;
                samples.push_back(sum / float(channels));
            }
        }
        // Chunks are padded to an even length, and the pad byte isn't counted in length: a 5-byte
        // chunk advances by 6.
        at = body + length + (length & 1);
    }
    return channels > 0 && bits == 16 && !samples.empty();
}

} // namespace tovi::sound
