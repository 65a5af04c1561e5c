// ToviDrawCoverManager: the soft brush.
#include "kit/ToviDrawCoverManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kTableRadius = 256; // up to this radius the blend runs on the tables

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

// ---- row by row

// How whole rows divide the blend's numerators (at most 255 r) by r: a 16-bit multiply-high
// by `magic` and a shift when such a pair gives the exact quotient for this radius (magic
// non-zero), else a float multiply by `inverse` (checked exact too).
struct RowQuotient {
    float inverse = 0;
    uint16_t magic = 0;
    int shift = 0;
};

// The canvas's pixels that a step's stamps blend, as runs of side-by-side pixels of one row
// with each pixel's distance; runs of one stamp never overlap, nor do the runs of one group
// of path strips (one column each, side by side), so a run's pixels blend together.
class CoverRows {
public:
    CoverRows(unsigned char* canvas, const unsigned char* source, int width, int height, const Blend& blend,
              Roots roots, RowQuotient quotient, std::vector<uint16_t>& distances)
        : canvas_(canvas), source_(source), w_(width), h_(height), blend_(blend), roots_(roots),
          quotient_(quotient), d_((distances.resize(static_cast<size_t>(width)), distances.data())) {}

    // Blends every stamp of the list, in its order; true when any pixel changed.
    bool blendAll(const std::vector<DrawRect>& stamps) {
        for (size_t i = 0; i < stamps.size();) {
            int rise = 0;
            const size_t end = columnGroupEnd(stamps, i, rise);
            if (end > i + 1) {
                blendColumns(stamps.data() + i, static_cast<int>(end - i), rise);
                i = end;
            } else {
                blendStamp(stamps[i]);
                ++i;
            }
        }
        return changed_;
    }

private:
    static bool isColumn(const DrawRect& s) { return !s.round && s.left == s.right && s.left == s.centerX; }

    // The end of the group of path strips starting at `first`: one-pixel columns side by side
    // (each next to the one before, all in one direction) whose rows move one way (`rise`).
    static size_t columnGroupEnd(const std::vector<DrawRect>& stamps, size_t first, int& rise) {
        rise = 0;
        if (!isColumn(stamps[first]))
            return first;
        size_t end = first + 1;
        int step = 0;
        for (; end < stamps.size() && isColumn(stamps[end]); ++end) {
            const DrawRect &a = stamps[end - 1], &b = stamps[end];
            const int dx = b.left - a.left;
            const int db = b.bottom - a.bottom, dt = b.top - a.top;
            if ((dx != 1 && dx != -1) || (step && dx != step))
                break;
            const int r = db > 0 || dt > 0 ? 1 : (db < 0 || dt < 0 ? -1 : 0);
            if ((db > 0 && dt < 0) || (db < 0 && dt > 0) || (rise && r && r != rise))
                break;
            step = dx;
            rise = r ? r : rise;
        }
        return end;
    }

    // One stamp: its rows, each a run (a round stamp's run is the part of the row inside it).
    void blendStamp(const DrawRect& s) {
        const long r2 = static_cast<long>(blend_.radius) * blend_.radius;
        for (int y = std::max(s.bottom, 1); y <= std::min(s.top, h_); ++y) {
            int left = s.left, right = s.right;
            if (s.round) {
                const long dy = y - s.centerY, room = r2 - dy * dy;
                if (room <= 0)
                    continue;
                long a = static_cast<long>(std::sqrt(static_cast<double>(room - 1)));
                while (a * a >= room)
                    --a;
                while ((a + 1) * (a + 1) < room)
                    ++a;
                left = std::max(left, s.centerX - static_cast<int>(a));
                right = std::min(right, s.centerX + static_cast<int>(a));
            }
            left = std::max(left, 0);
            right = std::min(right, w_ - 1);
            for (int x = left; x <= right; ++x)
                d_[x - left] = static_cast<uint16_t>(distanceOf(s, x, y, roots_));
            blendRun(y, left, right);
        }
    }

    // A group of column strips, row by row: the strips that reach a row lie side by side, and
    // walking the rows the way the strips move, both ends of that stretch only move on.
    void blendColumns(const DrawRect* s, int n, int rise) {
        int y0 = s[0].bottom, y1 = s[0].top;
        for (int k = 1; k < n; ++k)
            y0 = std::min(y0, s[k].bottom), y1 = std::max(y1, s[k].top);
        y0 = std::max(y0, 1);
        y1 = std::min(y1, h_);
        const int step = s[1].left - s[0].left;
        const bool up = rise >= 0;
        int first = 0, last = -1;
        for (int y = up ? y0 : y1; up ? y <= y1 : y >= y0; y += up ? 1 : -1) {
            while (first < n && (up ? s[first].top < y : s[first].bottom > y))
                ++first;
            while (last + 1 < n && (up ? s[last + 1].bottom <= y : s[last + 1].top >= y))
                ++last;
            if (first > last)
                continue;
            const int left = std::max(step > 0 ? s[first].left : s[last].left, 0);
            const int right = std::min(step > 0 ? s[last].left : s[first].left, w_ - 1);
            for (int k = first; k <= last; ++k) {
                const int x = s[k].left;
                if (x >= left && x <= right)
                    d_[x - left] = static_cast<uint16_t>(std::abs(s[k].centerY - y));
            }
            blendRun(y, left, right);
        }
    }

    // Pixels left..right of row y, with their distances in d_[0 ..].
    void blendRun(int y, int left, int right) {
        if (right < left)
            return;
        changed_ = true;
        const size_t offset = (static_cast<size_t>(h_ - y) * w_ + left) * 4;
        unsigned char* c = canvas_ + offset;
        const unsigned char* s = source_ + offset;
        const int n = right - left + 1;
        int i = 0;
#if defined(__SSE2__)
        for (; i + 4 <= n; i += 4)
            blend4(c + i * 4, s + i * 4, d_ + i);
#endif
        for (; i < n; ++i)
            blend_(c + i * 4, s + i * 4, d_[i]);
    }

#if defined(__SSE2__)
    // Four pixels at once: (canvas * d + source * (r - d)) / r per byte, in 16-bit lanes, the
    // quotient from a float multiply that prepareRadius() checked against the division.
    void blend4(unsigned char* canvas, const unsigned char* source, const uint16_t* d) const {
        const __m128i zero = _mm_setzero_si128(), radius = _mm_set1_epi16(static_cast<short>(blend_.radius));
        // d0 d1 d2 d3, each kept within [0, r] and spread over its pixel's four bytes.
        __m128i d4 = _mm_min_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d)), radius);
        d4 = _mm_unpacklo_epi16(d4, d4);
        const __m128i dLo = _mm_unpacklo_epi32(d4, d4), dHi = _mm_unpackhi_epi32(d4, d4);
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(canvas));
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
        auto mix = [&](__m128i c16, __m128i s16, __m128i d16) {
            return _mm_add_epi16(_mm_mullo_epi16(c16, d16), _mm_mullo_epi16(s16, _mm_sub_epi16(radius, d16)));
        };
        const __m128i lo = mix(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(s, zero), dLo);
        const __m128i hi = mix(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(s, zero), dHi);
        if (quotient_.magic) {
            const __m128i magic = _mm_set1_epi16(static_cast<short>(quotient_.magic));
            const __m128i shift = _mm_cvtsi32_si128(quotient_.shift);
            const __m128i qLo = _mm_srl_epi16(_mm_mulhi_epu16(lo, magic), shift);
            const __m128i qHi = _mm_srl_epi16(_mm_mulhi_epu16(hi, magic), shift);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(canvas), _mm_packus_epi16(qLo, qHi));
            return;
        }
        const __m128 half = _mm_set1_ps(0.5f), inverse = _mm_set1_ps(quotient_.inverse);
        auto divide = [&](__m128i v32) {
            return _mm_cvttps_epi32(_mm_mul_ps(_mm_add_ps(_mm_cvtepi32_ps(v32), half), inverse));
        };
        const __m128i qLo =
            _mm_packs_epi32(divide(_mm_unpacklo_epi16(lo, zero)), divide(_mm_unpackhi_epi16(lo, zero)));
        const __m128i qHi =
            _mm_packs_epi32(divide(_mm_unpacklo_epi16(hi, zero)), divide(_mm_unpackhi_epi16(hi, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(canvas), _mm_packus_epi16(qLo, qHi));
    }
#endif

    unsigned char* canvas_;
    const unsigned char* source_;
    int w_, h_;
    Blend blend_;
    Roots roots_;
    RowQuotient quotient_;
    uint16_t* d_; // the distances of the run being blended: a plain pointer, as the loops read it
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
    if (rowsExact_ && canvas && !canvas->empty() && source) {
        const size_t bytes = static_cast<size_t>(canvas->width) * canvas->height * 4;
        if (canvas->pixels.size() >= bytes && source->pixels.size() >= bytes) {
            changed_ = CoverRows(canvas->pixels.data(), source->pixels.data(), canvas->width, canvas->height,
                                 blend, roots, RowQuotient{inverse_, magic_, shift_}, distances_)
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
