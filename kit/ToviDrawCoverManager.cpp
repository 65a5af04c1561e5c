// ToviDrawCoverManager: the soft brush. Whole rows of its stamps blend a vector of pixels at a
// time: the kernels are compiled once for each of Highway's targets (SSE2, SSSE3, AVX2 and
// AVX-512 on x86, NEON on Arm), and the widest the processor has is chosen at the first blend.
// The part before the kernels is compiled once (Highway includes this file again for each
// target).
#ifndef TOVI_SOFT_BRUSH_ONCE
#define TOVI_SOFT_BRUSH_ONCE

#include "kit/ToviDrawCoverManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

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

} // namespace

#endif // TOVI_SOFT_BRUSH_ONCE

// Highway compiles the row kernels below once for each target, with that target's instructions.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "kit/ToviDrawCoverManager.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace soft_brush::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

namespace {

using D32 = hn::ScalableTag<uint32_t>; // a vector of pixels

// Masked loads and stores of whole words touch no masked-off lane on AVX-512, and on AVX2
// (maskload, maskstore), so a run's last pixels can go as one vector there; elsewhere they go
// four at a time and then one by one.
constexpr bool kMaskedWords = !HWY_MEM_OPS_MIGHT_FAULT || HWY_TARGET == HWY_AVX2;

// The distances of the n (a vector's worth) pixels from `from` on, each min(|from[i] -
// offset|, r), one a word.
template <class D> HWY_INLINE hn::Vec<D> distances(D d, const int16_t* from, int16_t offset, int16_t radius) {
    const hn::Rebind<int16_t, D> d16;
    const hn::Rebind<int32_t, D> di;
    const auto dist = hn::Min(hn::Abs(hn::LoadU(d16, from) - hn::Set(d16, offset)), hn::Set(d16, radius));
    return hn::BitCast(d, hn::PromoteTo(di, dist));
}

// (canvas * d + source * (r - d)) / r for every byte of a vector of pixels, d a word each (at
// most r), in 16-bit lanes: the bytes 0 and 2 of every pixel in one set, 1 and 3 in the other.
// The division is a multiply-high by the rule's magic and a shift, or with none (magic 0) a
// multiply by the inverse in floats.
template <class D>
HWY_INLINE hn::Vec<D> blendPixels(D d, hn::Vec<D> canvas, hn::Vec<D> source, hn::Vec<D> dist,
                                  const RowRule& rule) {
    const hn::Repartition<uint16_t, D> d16;
    const auto low = hn::Set(d16, 0x00FF);
    const auto w = hn::BitCast(d16, dist | hn::ShiftLeft<16>(dist));
    const auto rest = hn::Set(d16, static_cast<uint16_t>(rule.blend.radius)) - w;
    const auto c = hn::BitCast(d16, canvas), s = hn::BitCast(d16, source);
    const auto even = (c & low) * w + (s & low) * rest;
    const auto odd = hn::ShiftRight<8>(c) * w + hn::ShiftRight<8>(s) * rest;
    if (rule.magic) {
        const auto magic = hn::Set(d16, rule.magic);
        const auto qEven = hn::ShiftRightSame(hn::MulHigh(even, magic), rule.shift);
        const auto qOdd = hn::ShiftRightSame(hn::MulHigh(odd, magic), rule.shift);
        return hn::BitCast(d, qEven | hn::ShiftLeft<8>(qOdd));
    }
    const hn::RebindToSigned<D> di;
    const hn::Rebind<float, D> df;
    const auto half = hn::Set(df, 0.5f), inverse = hn::Set(df, rule.inverse);
    const auto word = hn::Set(d, 0xFFFF);
    auto divide = [&](hn::Vec<D> v) {
        return hn::BitCast(d, hn::ConvertTo(di, (hn::ConvertTo(df, hn::BitCast(di, v)) + half) * inverse));
    };
    const auto e = hn::BitCast(d, even), o = hn::BitCast(d, odd);
    return divide(e & word) | hn::ShiftLeft<8>(divide(o & word)) |
           hn::ShiftLeft<16>(divide(hn::ShiftRight<16>(e))) |
           hn::ShiftLeft<24>(divide(hn::ShiftRight<16>(o)));
}

// The pixels [i, i + lanes) of a run.
template <class D> HWY_INLINE void blendBlock(D d, const Run& run, int i, const RowRule& rule) {
    auto* const canvas = reinterpret_cast<uint32_t*>(run.canvas + i * 4);
    const auto* const source = reinterpret_cast<const uint32_t*>(run.source + i * 4);
    const auto dist =
        distances(d, run.from + i, static_cast<int16_t>(run.offset), static_cast<int16_t>(rule.blend.radius));
    hn::StoreU(blendPixels(d, hn::LoadU(d, canvas), hn::LoadU(d, source), dist, rule), d, canvas);
}

// On AVX2 and AVX-512 the rows keep a form of their own where r <= 127: each canvas byte paired
// with its source byte and one multiply-add of unsigned bytes by signed ones (vpmaddubsw, which
// Highway does not offer) makes canvas * d + source * (r - d). The 16-bit lanes of the kernels
// above took 20 % (AVX2) and 10 % (AVX-512) longer for a painting step. (Highway's x86 targets
// include the intrinsics.)
#if HWY_TARGET == HWY_AVX2
// Eight pixels: each canvas byte is paired with its source byte and one multiply-add of
// unsigned bytes by signed ones makes canvas * d + source * (r - d) (both weights fit a signed
// byte while r <= 127), then the multiply-high and the shift divide by r.
inline __m256i blend8(__m256i c, __m256i s, __m128i d, __m128i radius, __m256i magic, __m128i shift) {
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
void blendRunsWide(const Run* runs, size_t count, const RowRule& rule) {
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
#elif HWY_TARGET == HWY_AVX3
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
void blendRunsWide(const Run* runs, size_t count, const RowRule& rule) {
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

} // namespace

// Blends the runs a vector of pixels at a time; every width gives the same bytes as one pixel
// at a time.
void BlendRunsImpl(const Run* runs, size_t count, const RowRule& rule) {
#if HWY_TARGET == HWY_SCALAR
    // Highway's one-lane fallback has no vectors of pixels.
    blendRunsPlain(runs, count, rule);
#else
#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_AVX3
    if (rule.magic && rule.blend.radius <= 127) {
        blendRunsWide(runs, count, rule);
        return;
    }
#endif
    const D32 d;
    const int n = static_cast<int>(hn::Lanes(d));
    const hn::CappedTag<uint32_t, 4> d4;
    for (size_t k = 0; k < count; ++k) {
        // The run in locals: the stores go through bytes, which may alias it.
        const Run run = runs[k];
        int i = 0;
        for (; i + n <= run.n; i += n)
            blendBlock(d, run, i, rule);
        if (i == run.n)
            continue;
        if constexpr (kMaskedWords) {
            const auto mask = hn::FirstN(d, static_cast<size_t>(run.n - i));
            auto* const canvas = reinterpret_cast<uint32_t*>(run.canvas + i * 4);
            const auto* const source = reinterpret_cast<const uint32_t*>(run.source + i * 4);
            const auto dist = distances(d, run.from + i, static_cast<int16_t>(run.offset),
                                        static_cast<int16_t>(rule.blend.radius));
            hn::BlendedStore(
                blendPixels(d, hn::MaskedLoad(mask, d, canvas), hn::MaskedLoad(mask, d, source), dist, rule),
                mask, d, canvas);
            continue;
        }
        for (; i + 4 <= run.n; i += 4)
            blendBlock(d4, run, i, rule);
        for (; i < run.n; ++i)
            rule.blend(run.canvas + i * 4, run.source + i * 4, runDistance(run, i));
    }
#endif
}

} // namespace soft_brush::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace soft_brush {

HWY_EXPORT(BlendRunsImpl);

void blendRuns(const Run* runs, size_t count, const RowRule& rule) {
    HWY_DYNAMIC_DISPATCH(BlendRunsImpl)(runs, count, rule);
}

} // namespace soft_brush

namespace {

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
          scratch_(scratch) {}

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
        soft_brush::blendRuns(batch_.data(), batched_, rule_);
        batched_ = 0;
    }

    unsigned char* canvas_;
    const unsigned char* source_;
    int w_, h_;
    RowRule rule_;
    RadiusTables tables_;
    std::vector<int16_t>& scratch_;
    std::array<Run, 64> batch_;
    size_t batched_ = 0;
    bool changed_ = false;
};

} // namespace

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

#endif // HWY_ONCE
