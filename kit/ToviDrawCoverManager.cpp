// ToviDrawCoverManager: the soft brush.
#include "kit/ToviDrawCoverManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

constexpr int kTableRadius = 256; // up to this radius the blend runs on the tables
constexpr int kRowsLimit = 30000; // canvases up to this size blend in rows (16-bit distances)
constexpr int kPadding = 16;      // entries past a distance table's end that row blends may read

// How far from a strip's centre its row through the centre reaches at most, beyond the radius
// (the stamp's edges are truncated from the finger's position, the centre too).
constexpr int kAlongExtra = 2;

// The square roots of 0 .. size - 1.
struct Roots {
    const unsigned char* data;
    long size;
};

// The rule's distance (see coverDistance), with the square roots inside the stamp read from
// `roots`. Inline, as everything below: it runs for every stamped pixel.
inline unsigned distanceOf(const DrawRect& stamp, int x, int y, Roots roots) {
    if (x == stamp.centerX)
        return static_cast<unsigned>(std::abs(stamp.centerY - y));
    if (y == stamp.centerY)
        return static_cast<unsigned>(std::abs(stamp.centerX - x));
    const long dx = x - stamp.centerX, dy = y - stamp.centerY;
    const long n = dx * dx + dy * dy;
    if (n < roots.size)
        return roots.data[n];
    return static_cast<unsigned>(std::sqrt(static_cast<double>(n)));
}

// canvas * (1 - w) + source * w with w = (r - d) / r, in whole numbers so that the
// truncation is exact; d is kept within [0, r] (a strip's far corner cannot pass it).
struct Blend {
    int radius;
    unsigned long long reciprocal; // see ToviDrawCoverManager::reciprocal_

    void operator()(unsigned char* canvas, const unsigned char* source, unsigned d) const {
        const unsigned r = static_cast<unsigned>(radius);
        if (radius <= 0) {
            // No brush size: the stamp is its centre, which takes the source.
            std::copy(source, source + 4, canvas);
            return;
        }
        d = std::min(d, r);
        const unsigned rest = r - d;
        if (radius <= kTableRadius) {
            for (int c = 0; c < 4; ++c)
                canvas[c] =
                    static_cast<unsigned char>(((canvas[c] * d + source[c] * rest) * reciprocal) >> 40);
        } else {
            for (int c = 0; c < 4; ++c)
                canvas[c] = static_cast<unsigned char>((canvas[c] * d + source[c] * rest) / r);
        }
    }
};

// ---- runs: side-by-side pixels of one row

// How whole rows divide the blend's numerators (at most 255 r) by r: a 16-bit multiply-high
// by `magic` and a shift when such a pair gives the exact quotient for this radius (magic
// non-zero), else a float multiply by `inverse` (checked exact too).
struct RowRule {
    Blend blend;
    float inverse = 0;
    uint16_t magic = 0;
    int shift = 0;
};

// n pixels of a row; pixel i's distance is min(|from[i] - offset|, r), which serves both a
// table of distances (offset 0) and the centres of side-by-side column strips (offset the
// row's y). `from` may be read up to kPadding entries past n.
struct Run {
    unsigned char* canvas;
    const unsigned char* source;
    const int16_t* from;
    int offset;
    int n;
};

inline unsigned runDistance(const Run& run, int i) {
    return static_cast<unsigned>(std::abs(run.from[i] - run.offset));
}

void blendRunsPlain(const Run* runs, size_t count, const RowRule& rule) {
    for (const Run& run : std::span(runs, count))
        for (int i = 0; i < run.n; ++i)
            rule.blend(run.canvas + i * 4, run.source + i * 4, runDistance(run, i));
}

#if defined(__SSE2__)
// Four pixels at a time: (canvas * d + source * (r - d)) / r per byte, in 16-bit lanes.
inline void blendRunSse2(const Run& run, const RowRule& rule) {
    const __m128i zero = _mm_setzero_si128(), radius = _mm_set1_epi16(static_cast<short>(rule.blend.radius));
    const __m128i at = _mm_set1_epi16(static_cast<short>(run.offset));
    int i = 0;
    for (; i + 4 <= run.n; i += 4) {
        unsigned char* canvas = run.canvas + i * 4;
        // d0 d1 d2 d3, each kept within [0, r] and spread over its pixel's four bytes.
        __m128i d4 = _mm_sub_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(run.from + i)), at);
        d4 = _mm_min_epi16(_mm_max_epi16(d4, _mm_sub_epi16(zero, d4)), radius);
        d4 = _mm_unpacklo_epi16(d4, d4);
        const __m128i dLo = _mm_unpacklo_epi32(d4, d4), dHi = _mm_unpackhi_epi32(d4, d4);
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(canvas));
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run.source + i * 4));
        auto mix = [&](__m128i c16, __m128i s16, __m128i d16) {
            return _mm_add_epi16(_mm_mullo_epi16(c16, d16), _mm_mullo_epi16(s16, _mm_sub_epi16(radius, d16)));
        };
        const __m128i lo = mix(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(s, zero), dLo);
        const __m128i hi = mix(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(s, zero), dHi);
        if (rule.magic) {
            const __m128i magic = _mm_set1_epi16(static_cast<short>(rule.magic));
            const __m128i shift = _mm_cvtsi32_si128(rule.shift);
            const __m128i qLo = _mm_srl_epi16(_mm_mulhi_epu16(lo, magic), shift);
            const __m128i qHi = _mm_srl_epi16(_mm_mulhi_epu16(hi, magic), shift);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(canvas), _mm_packus_epi16(qLo, qHi));
            continue;
        }
        const __m128 half = _mm_set1_ps(0.5f), inverse = _mm_set1_ps(rule.inverse);
        auto divide = [&](__m128i v32) {
            return _mm_cvttps_epi32(_mm_mul_ps(_mm_add_ps(_mm_cvtepi32_ps(v32), half), inverse));
        };
        const __m128i qLo =
            _mm_packs_epi32(divide(_mm_unpacklo_epi16(lo, zero)), divide(_mm_unpackhi_epi16(lo, zero)));
        const __m128i qHi =
            _mm_packs_epi32(divide(_mm_unpacklo_epi16(hi, zero)), divide(_mm_unpackhi_epi16(hi, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(canvas), _mm_packus_epi16(qLo, qHi));
    }
    for (; i < run.n; ++i)
        rule.blend(run.canvas + i * 4, run.source + i * 4, runDistance(run, i));
}

void blendRunsSse2(const Run* runs, size_t count, const RowRule& rule) {
    for (const Run& run : std::span(runs, count))
        blendRunSse2(run, rule);
}

// Eight pixels: each canvas byte is paired with its source byte and one multiply-add of
// unsigned bytes by signed ones makes canvas * d + source * (r - d) (both weights fit a signed
// byte while r <= 127), then the multiply-high and the shift divide by r.
__attribute__((target("avx2"))) inline __m256i blend8(__m256i c, __m256i s, __m128i d, __m128i radius,
                                                      __m256i magic, __m128i shift) {
    // The weight pairs of pixels 0, 1 | 4, 5 and of 2, 3 | 6, 7, four times each: the order
    // in which the byte pairing leaves the pixels in the two halves of the register.
    const __m256i spreadLo = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3, 8, 9, 8, 9, 8,
                                              9, 8, 9, 10, 11, 10, 11, 10, 11, 10, 11);
    const __m256i spreadHi = _mm256_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7, 12, 13, 12, 13,
                                              12, 13, 12, 13, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i weights =
        _mm256_broadcastsi128_si256(_mm_or_si128(d, _mm_slli_epi16(_mm_sub_epi16(radius, d), 8)));
    const __m256i lo =
        _mm256_maddubs_epi16(_mm256_unpacklo_epi8(c, s), _mm256_shuffle_epi8(weights, spreadLo));
    const __m256i hi =
        _mm256_maddubs_epi16(_mm256_unpackhi_epi8(c, s), _mm256_shuffle_epi8(weights, spreadHi));
    return _mm256_packus_epi16(_mm256_srl_epi16(_mm256_mulhi_epu16(lo, magic), shift),
                               _mm256_srl_epi16(_mm256_mulhi_epu16(hi, magic), shift));
}

// Eight pixels at a time, the last block of each run masked.
__attribute__((target("avx2"))) void blendRunsAvx2(const Run* runs, size_t count, const RowRule& rule) {
    const __m128i radius = _mm_set1_epi16(static_cast<short>(rule.blend.radius));
    const __m256i magic = _mm256_set1_epi16(static_cast<short>(rule.magic));
    const __m128i shift = _mm_cvtsi32_si128(rule.shift);
    for (size_t k = 0; k < count; ++k) {
        // The run in locals: the stores go through bytes, which may alias it.
        const Run run = runs[k];
        const __m128i at = _mm_set1_epi16(static_cast<short>(run.offset));
        int i = 0;
        for (; i + 8 <= run.n; i += 8) {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run.from + i));
            auto* const canvas = reinterpret_cast<__m256i*>(run.canvas + i * 4);
            const __m256i c = _mm256_loadu_si256(canvas);
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(run.source + i * 4));
            _mm256_storeu_si256(canvas,
                                blend8(c, s, _mm_min_epi16(_mm_abs_epi16(_mm_sub_epi16(d, at)), radius),
                                       radius, magic, shift));
        }
        if (i < run.n) {
            const __m256i mask =
                _mm256_cmpgt_epi32(_mm256_set1_epi32(run.n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run.from + i));
            int* const canvas = reinterpret_cast<int*>(run.canvas + i * 4);
            const __m256i c = _mm256_maskload_epi32(canvas, mask);
            const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(run.source + i * 4), mask);
            _mm256_maskstore_epi32(canvas, mask,
                                   blend8(c, s, _mm_min_epi16(_mm_abs_epi16(_mm_sub_epi16(d, at)), radius),
                                          radius, magic, shift));
        }
    }
}

// The words of 16 pixels' weight pairs that pixel pairs 0, 1 | 4, 5 | 8, 9 | 12, 13 and
// 2, 3 | 6, 7 | 10, 11 | 14, 15 take, four times each (see blend8).
constexpr auto kSpread16 = [](int pair) {
    std::array<int16_t, 32> words{};
    for (int i = 0; i < 32; ++i)
        words[i] = static_cast<int16_t>(i / 8 * 4 + pair + i % 8 / 4);
    return words;
};
alignas(64) constexpr std::array<int16_t, 32> kSpreadLo16 = kSpread16(0), kSpreadHi16 = kSpread16(2);

// Sixteen pixels at a time as blend8 does eight, the last block of each run masked.
__attribute__((target("avx512f,avx512bw"))) void blendRunsAvx512(const Run* runs, size_t count,
                                                                 const RowRule& rule) {
    const __m256i radius = _mm256_set1_epi16(static_cast<short>(rule.blend.radius));
    const __m512i magic = _mm512_set1_epi16(static_cast<short>(rule.magic));
    const __m128i shift = _mm_cvtsi32_si128(rule.shift);
    const __m512i spreadLo = _mm512_load_si512(kSpreadLo16.data());
    const __m512i spreadHi = _mm512_load_si512(kSpreadHi16.data());
    for (size_t k = 0; k < count; ++k) {
        const Run run = runs[k];
        const __m256i at = _mm256_set1_epi16(static_cast<short>(run.offset));
        for (int i = 0; i < run.n; i += 16) {
            const __mmask16 mask = run.n - i >= 16 ? 0xffff : static_cast<__mmask16>((1u << (run.n - i)) - 1);
            __m256i d =
                _mm256_sub_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(run.from + i)), at);
            d = _mm256_min_epi16(_mm256_abs_epi16(d), radius);
            const __m512i weights =
                _mm512_castsi256_si512(_mm256_or_si256(d, _mm256_slli_epi16(_mm256_sub_epi16(radius, d), 8)));
            const __m512i c = _mm512_maskz_loadu_epi32(mask, run.canvas + i * 4);
            const __m512i s = _mm512_maskz_loadu_epi32(mask, run.source + i * 4);
            const __m512i lo =
                _mm512_maddubs_epi16(_mm512_unpacklo_epi8(c, s), _mm512_permutexvar_epi16(spreadLo, weights));
            const __m512i hi =
                _mm512_maddubs_epi16(_mm512_unpackhi_epi8(c, s), _mm512_permutexvar_epi16(spreadHi, weights));
            _mm512_mask_storeu_epi32(
                run.canvas + i * 4, mask,
                _mm512_packus_epi16(_mm512_srl_epi16(_mm512_mulhi_epu16(lo, magic), shift),
                                    _mm512_srl_epi16(_mm512_mulhi_epu16(hi, magic), shift)));
        }
    }
}
#endif

using RowSimd = ToviDrawCoverManager::RowSimd;

RowSimd& chosenRowSimd() {
    static RowSimd simd = ToviDrawCoverManager::widestRowSimd();
    return simd;
}

using RunsBlender = void (*)(const Run*, size_t, const RowRule&);

// The widest blender up to `simd` that serves the rule: the byte weights of AVX2 and AVX-512
// need r <= 127 and the multiply-high.
RunsBlender runsBlender(RowSimd simd, const RowRule& rule) {
#if defined(__SSE2__)
    const bool byteWeights = rule.magic && rule.blend.radius <= 127;
    if (simd == RowSimd::Avx512 && byteWeights)
        return blendRunsAvx512;
    if (simd >= RowSimd::Avx2 && byteWeights)
        return blendRunsAvx2;
    if (simd >= RowSimd::Sse2)
        return blendRunsSse2;
    if (simd == RowSimd::Sse2)
        return blendRunsSse2;
#endif
    (void)simd, (void)rule;
    return blendRunsPlain;
}

// ---- the stamps of a step, as runs

// The tables of the radius that runs read their distances from.
struct RadiusTables {
    const int16_t* round;  // see ToviDrawCoverManager::roundRows_
    const int* roundStart; // see ToviDrawCoverManager::roundRowStart_
    const int* halfWidth;  // see ToviDrawCoverManager::roundHalfWidth_
    const int16_t* along;  // see ToviDrawCoverManager::alongRow_
    Roots roots;
};

// The canvas's pixels that a step's stamps blend, as runs, blended in the stamps' order; runs
// of one stamp never overlap, nor do the runs of one group of path strips (one column each,
// side by side), so a run's pixels blend together. The runs are gathered and blended a batch
// at a time (fewer calls, constants made once); a batch is blended before the scratch table
// its runs read is written again.
class CoverRows {
public:
    CoverRows(unsigned char* canvas, const unsigned char* source, int width, int height, const RowRule& rule,
              const RadiusTables& tables, std::vector<int16_t>& scratch)
        : canvas_(canvas), source_(source), w_(width), h_(height), rule_(rule), tables_(tables),
          scratch_(scratch), blendRuns_(runsBlender(chosenRowSimd(), rule)) {}

    // Blends every stamp of the list, in its order; true when any pixel changed.
    bool blendAll(const std::vector<DrawRect>& stamps) {
        for (size_t i = 0; i < stamps.size();) {
            if (isColumn(stamps[i])) {
                i = blendColumns(stamps, i);
            } else {
                blendStamp(stamps[i]);
                ++i;
            }
        }
        flush();
        return changed_;
    }

private:
    static bool isColumn(const DrawRect& s) { return !s.round && s.left == s.right && s.left == s.centerX; }

    // One stamp, row by row: a round stamp's rows read the radius's table, as does a strip's
    // row through its centre (distances along x); other rows measure each pixel.
    void blendStamp(const DrawRect& s) {
        const int r = rule_.blend.radius;
        for (int y = std::max(s.bottom, 1); y <= std::min(s.top, h_); ++y) {
            const int dy = std::abs(y - s.centerY);
            if (s.round) {
                if (dy >= r)
                    continue;
                const int a = tables_.halfWidth[dy], first = s.centerX - a;
                const int left = std::max({s.left, first, 0}),
                          right = std::min({s.right, s.centerX + a, w_ - 1});
                if (left <= right)
                    add(y, left, right, tables_.round + tables_.roundStart[dy] + (left - first), 0);
                continue;
            }
            const int left = std::max(s.left, 0), right = std::min(s.right, w_ - 1);
            if (left > right)
                continue;
            const long reach = r + kAlongExtra;
            if (y == s.centerY && static_cast<long>(left) - s.centerX >= -reach &&
                static_cast<long>(right) - s.centerX <= reach) {
                add(y, left, right, tables_.along + reach + (left - s.centerX), 0);
                continue;
            }
            flush();
            if (scratch_.size() < static_cast<size_t>(right - left + 1) + kPadding)
                scratch_.resize(static_cast<size_t>(right - left + 1) + kPadding);
            for (int x = left; x <= right; ++x)
                scratch_[x - left] =
                    static_cast<int16_t>(std::min<unsigned>(distanceOf(s, x, y, tables_.roots), r));
            add(y, left, right, scratch_.data(), 0);
        }
    }

    // The group of path strips starting with the column at `first`: one-pixel columns side by
    // side (each next to the one before, all in one direction) whose rows move one way, up to
    // the first strip that does not go on so. Returns the group's end. Row by row: the strips
    // that reach a row lie side by side, and walking the rows the way the strips move, both
    // ends of that stretch only move on. Their centres' y, by x, are what each row measures
    // its distances from.
    size_t blendColumns(const std::vector<DrawRect>& stamps, size_t first) {
        const DrawRect* s = stamps.data() + first;
        const size_t most = stamps.size() - first;
        flush();
        if (scratch_.size() < most + kPadding)
            scratch_.resize(most + kPadding);
        int16_t* const centres = scratch_.data();
        // Kept within 16 bits; a centre this far off is farther than the radius from every row
        // either way.
        auto centre = [](const DrawRect& strip) {
            return static_cast<int16_t>(std::clamp(strip.centerY, -1024, kRowsLimit + 1024));
        };
        centres[0] = centre(s[0]);
        int y0 = s[0].bottom, y1 = s[0].top, step = 0, rise = 0;
        size_t end = 1;
        for (; end < most && isColumn(s[end]); ++end) {
            const DrawRect &a = s[end - 1], &b = s[end];
            const int dx = b.left - a.left;
            const int db = b.bottom - a.bottom, dt = b.top - a.top;
            if ((dx != 1 && dx != -1) || (step && dx != step))
                break;
            const int r = db > 0 || dt > 0 ? 1 : (db < 0 || dt < 0 ? -1 : 0);
            if ((db > 0 && dt < 0) || (db < 0 && dt > 0) || (rise && r && r != rise))
                break;
            step = dx;
            rise = r ? r : rise;
            centres[end] = centre(b);
            y0 = std::min(y0, b.bottom), y1 = std::max(y1, b.top);
        }
        if (end == 1) {
            blendStamp(s[0]);
            return first + 1;
        }
        const int n = static_cast<int>(end);
        if (step < 0)
            std::reverse(centres, centres + n);
        const int minX = step > 0 ? s[0].left : s[n - 1].left;
        y0 = std::max(y0, 1);
        y1 = std::min(y1, h_);
        const bool up = rise >= 0;
        int low = 0, high = -1; // the strips reaching the row
        for (int y = up ? y0 : y1; up ? y <= y1 : y >= y0; y += up ? 1 : -1) {
            while (low < n && (up ? s[low].top < y : s[low].bottom > y))
                ++low;
            while (high + 1 < n && (up ? s[high + 1].bottom <= y : s[high + 1].top >= y))
                ++high;
            if (low > high)
                continue;
            const int left = std::max(step > 0 ? s[low].left : s[high].left, 0);
            const int right = std::min(step > 0 ? s[high].left : s[low].left, w_ - 1);
            if (left <= right)
                add(y, left, right, centres + (left - minX), y);
        }
        return first + end;
    }

    // Pixels left..right of row y, with distances min(|from[i] - offset|, r), to the batch.
    void add(int y, int left, int right, const int16_t* from, int offset) {
        if (batched_ == batch_.size())
            flush();
        const size_t at = (static_cast<size_t>(h_ - y) * w_ + left) * 4;
        batch_[batched_++] = Run{canvas_ + at, source_ + at, from, offset, right - left + 1};
    }

    void flush() {
        if (batched_ == 0)
            return;
        changed_ = true;
        blendRuns_(batch_.data(), batched_, rule_);
        batched_ = 0;
    }

    unsigned char* canvas_;
    const unsigned char* source_;
    int w_, h_;
    RowRule rule_;
    RadiusTables tables_;
    std::vector<int16_t>& scratch_;
    RunsBlender blendRuns_;
    std::array<Run, 64> batch_;
    size_t batched_ = 0;
    bool changed_ = false;
};

} // namespace

ToviDrawCoverManager::RowSimd ToviDrawCoverManager::widestRowSimd() {
#if defined(__SSE2__)
    // The processor's features may be asked for before the library's start-up code has read
    // them (from another library's static initialisation).
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw"))
        return RowSimd::Avx512;
    return __builtin_cpu_supports("avx2") ? RowSimd::Avx2 : RowSimd::Sse2;
#else
    return RowSimd::None;
#endif
}

void ToviDrawCoverManager::useRowSimd(RowSimd simd) {
    chosenRowSimd() = std::min(simd, widestRowSimd());
}

ToviDrawCoverManager::RowSimd ToviDrawCoverManager::rowSimd() {
    return chosenRowSimd();
}

int ToviDrawCoverManager::coverDistance(const DrawRect& stamp, int x, int y) {
    return static_cast<int>(distanceOf(stamp, x, y, Roots{nullptr, 0}));
}

void ToviDrawCoverManager::prepareRadius() {
    if (preparedRadius_ == radius_)
        return;
    preparedRadius_ = radius_;
    roots_.clear();
    rowsExact_ = false;
    if (radius_ <= 0 || radius_ > kTableRadius)
        return;
    reciprocal_ = ((1ull << 40) + radius_ - 1) / radius_;
    const int n = radius_ * radius_;
    roots_.resize(n);
    for (int i = 0; i < n; ++i)
        roots_[i] = static_cast<unsigned char>(std::sqrt(static_cast<double>(i)));
    // The round stamp's rows: |dy| < r, and on each the pixels with dx * dx + dy * dy < r * r.
    roundRows_.clear();
    roundRowStart_.assign(radius_, 0);
    roundHalfWidth_.assign(radius_, 0);
    for (int dy = 0; dy < radius_; ++dy) {
        int a = 0;
        while ((a + 1) * (a + 1) + dy * dy < n)
            ++a;
        roundHalfWidth_[dy] = a;
        roundRowStart_[dy] = static_cast<int>(roundRows_.size());
        for (int dx = -a; dx <= a; ++dx)
            roundRows_.push_back(roots_[dx * dx + dy * dy]);
    }
    roundRows_.resize(roundRows_.size() + kPadding);
    const int reach = radius_ + kAlongExtra;
    alongRow_.assign(2 * reach + 1 + kPadding, 0);
    for (int dx = -reach; dx <= reach; ++dx)
        alongRow_[dx + reach] = static_cast<int16_t>(std::abs(dx));
    // The rows' quotient, held to the division for every numerator the blend can make
    // (canvas * d + source * (r - d) <= 255 r): (v * magic) >> (16 + shift) where such a
    // 16-bit magic exists, else (v + 0.5) / r in floats.
    magic_ = 0;
    for (int shift = 0; shift < 16 && !magic_; ++shift) {
        const unsigned long magic = ((1ul << (16 + shift)) + radius_ - 1) / radius_;
        bool exact = magic < 65536;
        for (unsigned long v = 0; v <= 255ul * radius_ && exact; ++v)
            exact = ((v * magic) >> (16 + shift)) == v / radius_;
        if (exact) {
            magic_ = static_cast<uint16_t>(magic);
            shift_ = shift;
        }
    }
    inverse_ = 1.0f / static_cast<float>(radius_);
    rowsExact_ = true;
    for (int v = 0; v <= 255 * radius_ && rowsExact_ && !magic_; ++v)
        rowsExact_ = static_cast<int>((static_cast<float>(v) + 0.5f) * inverse_) == v / radius_;
}

void ToviDrawCoverManager::drawCoverData() {
    prepareRadius();
    const Blend blend{radius_, reciprocal_};
    const Roots roots{roots_.data(), static_cast<long>(roots_.size())};
    engine::Image* canvas = initImage_;
    const engine::Image* source = drawImage_;
    if (rowsExact_ && canvas && !canvas->empty() && source && canvas->width <= kRowsLimit &&
        canvas->height <= kRowsLimit) {
        const size_t bytes = static_cast<size_t>(canvas->width) * canvas->height * 4;
        if (canvas->pixels.size() >= bytes && source->pixels.size() >= bytes) {
            const RadiusTables tables{roundRows_.data(), roundRowStart_.data(), roundHalfWidth_.data(),
                                      alongRow_.data(), roots};
            changed_ = CoverRows(canvas->pixels.data(), source->pixels.data(), canvas->width, canvas->height,
                                 RowRule{blend, inverse_, magic_, shift_}, tables, scratch_)
                           .blendAll(stamps_);
            return;
        }
    }
    forEachStampPixel([blend, roots](const DrawRect& stamp, int x, int y, unsigned char* canvas,
                                     const unsigned char* source) {
        blend(canvas, source, distanceOf(stamp, x, y, roots));
    });
}

void ToviDrawCoverManager::drawCoverImage(const DrawRect& stamp, int x, int y) {
    const long offset = pixelOffset(x, y);
    const unsigned char* source = sourceAt(offset);
    if (!source)
        return;
    prepareRadius();
    Blend{radius_,
          reciprocal_}(initImage_->pixels.data() + offset, source,
                       distanceOf(stamp, x, y, Roots{roots_.data(), static_cast<long>(roots_.size())}));
    changed_ = true;
    noteChanged(x, x, y, y);
}
