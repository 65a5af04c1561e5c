// Raster: scan conversion of triangles with affine texture mapping.
// Each triangle (or each pair of triangles that makes a parallelogram, such as a sprite's
// quad, in one pass) is walked row by row; a row covers the pixels whose centres lie in
// [left crossing, right crossing), and an edge counts for the rows whose centres lie in
// [its lower end, its upper end). Crossings of an edge are computed from its end points in a
// fixed order, so two triangles that share an edge split its pixels without gap or overlap.
// Pixels are tinted and blended a vector at a time, and four at a time where a row is shorter:
// the fill is compiled once for each set of vector instructions (Highway's targets: SSE2,
// SSSE3, AVX2 and AVX-512 on x86, NEON on Arm) and the widest the processor has is chosen at
// the first fill. Every width gives the pixels byte for byte as one at a time does.
// Depends on: Highway.
#include "render/Raster.h"

#include "render/Occlusion.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <utility>

// Highway compiles this file once for each target, with that target's instructions.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "render/Raster.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace engine::detail::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

namespace {

// x / 255 rounded, for x in 0..255 × 255.
inline uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// The index of the first pixel whose centre (i + 0.5) is at or after `edge`, within 0..limit.
// The ceiling is taken by truncation once the value is known to lie in (0, limit - 1]: the
// library's ceil is a long chain of instructions without SSE4.1, and this runs twice a row.
inline int firstCentreAtOrAfter(double edge, int limit) {
    const double x = edge - 0.5;
    if (!(x > 0))
        return 0;
    if (x > limit - 1)
        return limit;
    const int i = static_cast<int>(x);
    return i + (static_cast<double>(i) < x ? 1 : 0);
}

struct Point {
    double x, y;
};

// An edge with its lower end first (in target rows, y down).
struct Edge {
    Point a, b;
    double dxdy;
    bool flat;
};

Edge makeEdge(Point p, Point q) {
    if (q.y < p.y || (q.y == p.y && q.x < p.x))
        std::swap(p, q);
    Edge e{p, q, 0.0, p.y == q.y};
    if (!e.flat)
        e.dxdy = (q.x - p.x) / (q.y - p.y);
    return e;
}

// A plane f(x, y) = f0 + dx (x - x0) + dy (y - y0) through the three vertices.
struct Plane {
    double f0, dx, dy;
};

struct Setup {
    Point origin;
    double area;
    double e1x, e1y, e2x, e2y;
    Plane plane(double f0, double f1, double f2) const {
        const double d1 = f1 - f0, d2 = f2 - f0;
        return {f0, (d1 * e2y - d2 * e1y) / area, (d2 * e1x - d1 * e2x) / area};
    }
};

// Each byte of a word times f / 255, rounded, f in 0..255: two lanes at a time.
inline uint32_t scale(uint32_t w, uint32_t f) {
    uint32_t rb = (w & 0x00FF00FFu) * f + 0x00800080u;
    uint32_t ag = ((w >> 8) & 0x00FF00FFu) * f + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    ag = ((ag + ((ag >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    return rb | (ag << 8);
}

// Each byte of a word times its own factor / 255.
inline uint32_t scale4(uint32_t w, uint32_t fa, uint32_t fr, uint32_t fg, uint32_t fb) {
    return (div255((w >> 24) * fa) << 24) | (div255(((w >> 16) & 255) * fr) << 16) |
           (div255(((w >> 8) & 255) * fg) << 8) | div255((w & 255) * fb);
}

inline uint32_t addSaturated(uint32_t d, uint32_t s) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= std::min<uint32_t>(255, ((d >> shift) & 255) + ((s >> shift) & 255)) << shift;
    return out;
}

// How the vertex colour changes a texel.
enum class Tinting {
    None,      // white at full opacity
    Opacity,   // white: one factor for every byte
    Color,     // one colour for the whole triangle
    PerVertex, // colours differ between the corners: interpolated
};

struct SpanInput {
    double u, v, du, dv; // texel coordinates at the first pixel centre and per pixel
    Plane r, g, b, a;    // per-vertex colours in absolute coordinates (PerVertex)
    double cx, cy;       // the first pixel centre
    Color4B color;       // the triangle's colour (Opacity, Color)
};

// Tints one texel and blends it into *d; i counts pixels from the span's start.
template <BlendMode B, Tinting T>
inline void put(uint32_t* d, uint32_t s, const SpanInput& in, uint32_t fa, uint32_t fr, uint32_t fg,
                uint32_t fb, int i) {
    // A clear texel stays clear whatever the tint, and adds nothing in either blend.
    if (s == 0)
        return;
    if constexpr (T == Tinting::Opacity)
        s = scale(s, fa);
    else if constexpr (T == Tinting::Color)
        s = scale4(s, fa, fr, fg, fb);
    else if constexpr (T == Tinting::PerVertex) {
        const double fx = in.cx + i, fy = in.cy;
        auto at = [&](const Plane& p) {
            return static_cast<uint32_t>(std::clamp(p.f0 + p.dx * fx + p.dy * fy, 0.0, 255.0) + 0.5);
        };
        const uint32_t a = at(in.a);
        s = scale4(s, a, div255(at(in.r) * a), div255(at(in.g) * a), div255(at(in.b) * a));
    }
    // Premultiplied "over": no branch, since an opaque texel scales the target by 0 and a
    // transparent one (all bytes 0) adds nothing.
    if constexpr (B == BlendMode::Alpha)
        *d = s + scale(*d, 255 - (s >> 24));
    else
        *d = addSaturated(*d, s);
}

// What a span needs to tint and blend its texels: the vertex colour as factors.
struct Tint {
    const SpanInput& in;
    uint32_t fa, fr, fg, fb; // premultiplied: colour channels by colour × opacity, alpha by opacity
    uint32_t even, odd;      // the factors as a word's two 16-bit lanes: fb, fr and fg, fa
    explicit Tint(const SpanInput& input)
        : in(input), fa(input.color.a), fr(div255(input.color.r * fa)), fg(div255(input.color.g * fa)),
          fb(div255(input.color.b * fa)), even(fb | fr << 16), odd(fg | fa << 16) {}
    template <BlendMode B, Tinting T> void put1(uint32_t* d, uint32_t s, int i) const {
        put<B, T>(d, s, in, fa, fr, fg, fb, i);
    }
};

// Highway's one-lane target (its fallback for processors without SSSE3, where GCC before 12.3
// cannot build its 128-bit emulation) has no vectors of pixels: it fills one at a time.
constexpr bool kVectors = HWY_TARGET != HWY_SCALAR;

// Whether four pixels at a time pay: everything but colours that change across a triangle.
template <Tinting T> constexpr bool kFourAtATime = kVectors&& T != Tinting::PerVertex;

using D32 = hn::ScalableTag<uint32_t>; // a whole vector of pixels
using D4 = hn::CappedTag<uint32_t, 4>; // four of them

// Each byte of the words times its factor / 255, rounded as scale() and scale4() round. The
// factors lie in 16-bit lanes, two to a word: `even` those of bytes 0 and 2 (blue, red), `odd`
// those of bytes 1 and 3 (green, alpha). The rounding (t + (t >> 8)) >> 8 of t = x + 128 is
// (t * 257) >> 16, one multiply-high: for t = 256 q + r both are q + (r + q) / 256 rounded
// down, since r / 256 < 1 cannot carry the whole number r + q past a multiple of 256.
template <class D, class V16> HWY_INLINE hn::Vec<D> scaleBytes(D d, hn::Vec<D> w, V16 even, V16 odd) {
    const hn::Repartition<uint16_t, D> d16;
    const auto low = hn::Set(d16, 0x00FF), half = hn::Set(d16, 128), k257 = hn::Set(d16, 257);
    const auto w16 = hn::BitCast(d16, w);
    const auto e = hn::MulHigh((w16 & low) * even + half, k257);
    const auto o = hn::MulHigh(hn::ShiftRight<8>(w16) * odd + half, k257);
    return hn::BitCast(d, e | hn::ShiftLeft<8>(o));
}

// Texels tinted by the vertex colour.
template <Tinting T, class D> HWY_INLINE hn::Vec<D> tinted(D d, hn::Vec<D> s, const Tint& tint) {
    if constexpr (T == Tinting::None)
        return s;
    const hn::Repartition<uint16_t, D> d16;
    return scaleBytes(d, s, hn::BitCast(d16, hn::Set(d, tint.even)), hn::BitCast(d16, hn::Set(d, tint.odd)));
}

// Tinted texels s blended onto the pixels `under`, byte for byte as put() blends one.
template <BlendMode B, class D> HWY_INLINE hn::Vec<D> blendOnto(D d, hn::Vec<D> under, hn::Vec<D> s) {
    const hn::Repartition<uint8_t, D> d8;
    if constexpr (B == BlendMode::Additive)
        return hn::BitCast(d, hn::SaturatedAdd(hn::BitCast(d8, under), hn::BitCast(d8, s)));
    const hn::Repartition<uint16_t, D> d16;
    const auto ia = hn::Set(d, 255) - hn::ShiftRight<24>(s);
    const auto ia16 = hn::BitCast(d16, ia | hn::ShiftLeft<16>(ia));
    return hn::BitCast(d, hn::BitCast(d8, s) + hn::BitCast(d8, scaleBytes(d, under, ia16, ia16)));
}

template <class D> HWY_INLINE bool allOpaque(D d, hn::Vec<D> s) {
    return hn::AllTrue(d, hn::Eq(hn::ShiftRight<24>(s), hn::Set(d, 255)));
}

// Texels tinted and blended onto the pixels at d, a vector of them, byte for byte as put() does
// one; with Masked, only the pixels of the lanes set in `keep` change (the others are written
// back as they were).
template <BlendMode B, Tinting T, bool Masked = false, class D>
HWY_INLINE void putN(D d, uint32_t* p, hn::Vec<D> s, const Tint& tint, hn::Mask<D> keep) {
    if (hn::AllTrue(d, hn::Eq(s, hn::Zero(d))))
        return; // clear texels
    s = tinted<T>(d, s, tint);
    auto store = [&](hn::Vec<D> value, hn::Vec<D> under) {
        hn::StoreU(Masked ? hn::IfThenElse(keep, value, under) : value, d, p);
    };
    if (B == BlendMode::Alpha && allOpaque(d, s)) {
        // opaque texels cover what is under them
        store(s, Masked ? hn::LoadU(d, p) : s);
        return;
    }
    const auto under = hn::LoadU(d, p);
    store(blendOnto<B>(d, under, s), under);
}

// Two vectors of texels tinted and blended onto the pixels at p and at q, p < q < p + lanes:
// the pixels both reach take the first's result. Both loads come before both stores (a load of
// pixels that a store just before it has not yet written back waits for that store), and the
// second store goes first, so that the first one has the last word on the pixels they share.
template <BlendMode B, Tinting T, class D>
HWY_INLINE void putOverlapping(D d, uint32_t* p, hn::Vec<D> s, uint32_t* q, hn::Vec<D> t, const Tint& tint) {
    const auto underP = hn::LoadU(d, p), underQ = hn::LoadU(d, q);
    hn::StoreU(blendOnto<B>(d, underQ, tinted<T>(d, t, tint)), d, q);
    hn::StoreU(blendOnto<B>(d, underP, tinted<T>(d, s, tint)), d, p);
}

// Pixels [i, b) of a row, at least a vector of them, tinted and blended a vector at a time from
// the texels texelsAt(k) of the vector of pixels from k on: the pixels past the last whole
// vector go with it, in the row's last vector (putOverlapping), rather than in narrower pieces
// whose lengths vary from row to row. Every vector is blended in full: clear and opaque texels
// come out of the blend as putN's shortcuts leave them, and on the short rows of soft-edged
// pictures, whose vectors mix all three kinds, the branches to those shortcuts cost more than
// they saved.
template <BlendMode B, Tinting T, class D, class TexelsAt>
HWY_INLINE void blendVectors(D d, uint32_t* p, int i, int b, TexelsAt&& texelsAt, const Tint& tint) {
    const int n = static_cast<int>(hn::Lanes(d));
    const int rest = (b - i) % n;
    for (const int stop = b - rest - (rest ? n : 0); i < stop; i += n)
        hn::StoreU(blendOnto<B>(d, hn::LoadU(d, p + i), tinted<T>(d, texelsAt(i), tint)), d, p + i);
    if (rest)
        putOverlapping<B, T>(d, p + i, texelsAt(i), p + b - n, texelsAt(b - n), tint);
}

template <BlendMode B, Tinting T, class D>
HWY_INLINE void putN(D d, uint32_t* p, hn::Vec<D> s, const Tint& tint) {
    putN<B, T>(d, p, s, tint, hn::FirstN(d, 0));
}

// Four texels at t0..t3 of a picture row as one vector.
HWY_INLINE hn::Vec<D4> texels4(const uint32_t* row, int64_t t0, int64_t t1, int64_t t2, int64_t t3) {
    const uint32_t four[4] = {row[t0], row[t1], row[t2], row[t3]};
    return hn::LoadU(D4(), four);
}

// a / b rounded down, b > 0.
inline int64_t floorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Texel coordinates along a row's span of n pixels in 16.16 fixed point, as the spans step
// them.
struct RowSamples {
    int64_t u = 0, du = 0; // at the span's first pixel, and per pixel
    int width = 0;         // of the picture: samples outside it take the edge texel
    int n = 0;
    // The pixels whose samples lie inside the picture, side by side since the samples move
    // linearly: [in0, in1), empty (in0 == in1) when there are none.
    int in0 = 0, in1 = 0;
    // Optional (du > 0): the first pixel whose sample lies at or after each texel column
    // 0..width, within 0..n.
    const int* firstPixel = nullptr;
    // Optional: the texel column of each pixel's sample (meaningful inside the picture).
    const int32_t* columns = nullptr;

    RowSamples() = default;
    RowSamples(int64_t u0, int64_t step, int pictureWidth, int pixels)
        : u(u0), du(step), width(pictureWidth), n(pixels) {
        const int64_t hi = static_cast<int64_t>(width) << 16;
        int64_t a = 0, b = n;
        if (du > 0) {
            a = std::max<int64_t>(a, floorDiv(-u + du - 1, du));     // u + du i >= 0
            b = std::min<int64_t>(b, floorDiv(hi - u + du - 1, du)); // u + du i < hi
        } else if (du < 0) {
            a = std::max<int64_t>(a, floorDiv(u - hi, -du) + 1); // u + du i < hi
            b = std::min<int64_t>(b, floorDiv(u, -du) + 1);      // u + du i >= 0
        } else if (u < 0 || u >= hi) {
            b = a;
        }
        in0 = static_cast<int>(std::min<int64_t>(a, n));
        in1 = static_cast<int>(std::max<int64_t>(b, in0));
    }
    bool sameAs(int64_t u0, int64_t step, int pictureWidth, int pixels) const {
        return u == u0 && du == step && width == pictureWidth && n == pixels;
    }
    int texel(int i) const {
        const int64_t t = (u + du * i) >> 16;
        return t < 0 ? 0 : (t >= width ? width - 1 : static_cast<int>(t));
    }
    // The first pixel, within 0..limit (limit <= n), whose sample lies at or after texel t
    // (du > 0).
    int firstPixelAt(int64_t t, int limit) const {
        if (firstPixel && t >= 0 && t <= width)
            return std::min(firstPixel[t], limit);
        const int64_t need = (t << 16) - u;
        if (need <= 0)
            return 0;
        const int64_t i = (need + du - 1) / du;
        return i >= limit ? limit : static_cast<int>(i);
    }
    // The first pixel of every texel column, into `table` (width + 1 entries), without a
    // division; du > 0.
    void tabulate(std::vector<int>& table) {
        table.resize(static_cast<size_t>(width) + 1);
        int* out = table.data();
        if (du == 65536) {
            // One texel a pixel: the pixel of column t is t less the first sample, rounded up.
            for (int t = 0; t <= width; ++t) {
                const int64_t need = (static_cast<int64_t>(t) << 16) - u;
                const int64_t i = need <= 0 ? 0 : (need + 65535) >> 16;
                out[t] = i >= n ? n : static_cast<int>(i);
            }
        } else {
            int i = 0;
            int64_t sample = u;
            for (int t = 0; t <= width; ++t) {
                const int64_t need = static_cast<int64_t>(t) << 16;
                while (i < n && sample < need)
                    ++i, sample += du;
                out[t] = i;
            }
        }
        firstPixel = out;
    }
    // The texel column of every pixel's sample, into `list` (n entries).
    void listColumns(std::vector<int32_t>& list) {
        list.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            list[static_cast<size_t>(i)] = static_cast<int32_t>((u + du * i) >> 16);
        columns = list.data();
    }
    // The pixels of [i0, i1) whose samples lie inside the picture.
    std::pair<int, int> inside(int i0, int i1) const {
        const int a = std::clamp(in0, i0, i1);
        return {a, std::clamp(in1, a, i1)};
    }
};

// Rows of pictures up to this wide are blended in one pass however many runs they have.
constexpr int kOnePassWidth = 64;

// The samples of a polygon's rows. Those of an upright rectangle all start at the same place:
// found once, with the first pixel of every texel column where rows have several runs.
class SampleCache {
public:
    explicit SampleCache(bool upright) : upright_(upright), lists_(lists()) {}
    const RowSamples& at(int64_t u, int64_t du, const RasterTexture& tex, int n) {
        if (!samples_.sameAs(u, du, tex.width, n))
            find(u, du, tex, n);
        return samples_;
    }

private:
    void find(int64_t u, int64_t du, const RasterTexture& tex, int n) {
        samples_ = RowSamples(u, du, tex.width, n);
        // Rows short enough to go in one pass are not cut into runs.
        if (upright_ && du > 0 && n > kOnePassWidth && tex.runs &&
            tex.runs->runs.size() > static_cast<size_t>(tex.height))
            samples_.tabulate(lists_.firstPixels);
        // Rows whose vectors pick their samples out of the picture row (at most about two
        // texels a pixel: nearStep) pick them by these columns, listed once for all the rows.
        if (upright_ && du > 0 && du != 65536 && du < (3 << 16))
            samples_.listColumns(lists_.columns);
    }

    // What the samples list, kept from one polygon to the next (one polygon is filled at a
    // time on a thread), which saves an allocation for each.
    struct Lists {
        std::vector<int> firstPixels;
        std::vector<int32_t> columns;
    };
    static Lists& lists() {
        thread_local Lists kept;
        return kept;
    }

    bool upright_;
    Lists& lists_;
    RowSamples samples_{0, 0, -1, -1};
};

// Calls f(kind, i, stop) for the pieces [i, stop) of pixels [from, to) of a span over one row
// of the picture (samples moving right, du > 0) that sample each run, left to right. Samples
// before the picture take its first texel, those after it its last: the first and the last
// run reach out to them.
template <class F>
void forEachRun(int from, int to, const RowSamples& at, const RowRuns::Run* run, const RowRuns::Run* end,
                F&& f) {
    const int64_t first = (at.u + at.du * from) >> 16;
    while (run + 1 != end && run->end <= first)
        ++run;
    for (int i = from; i < to; ++run) {
        const bool last = run + 1 == end;
        const int stop = last ? to : at.firstPixelAt(run->end, to);
        if (stop > i)
            f(run->kind, i, stop);
        i = std::max(i, stop);
        if (last)
            break;
    }
}

// Texel coordinates of a turned row in 16.16 fixed point, stepped pixel by pixel, for pixels
// whose samples all lie inside the picture (so they need no clamping).
struct TurnedSamples {
    const uint32_t* texels;
    int width;
    int32_t u, v, du, dv;
    uint32_t texel() const { return texels[(v >> 16) * width + (u >> 16)]; }
    // Moves on by n pixels; the steps wrap as the 32-bit sums of the pixel-by-pixel walk do.
    void advance(int n) {
        u = static_cast<int32_t>(static_cast<uint32_t>(u) +
                                 static_cast<uint32_t>(du) * static_cast<uint32_t>(n));
        v = static_cast<int32_t>(static_cast<uint32_t>(v) +
                                 static_cast<uint32_t>(dv) * static_cast<uint32_t>(n));
    }
};

// The lanes of the last vector of pixels of a span that lie past the whole vectors before
// them: the last `rest` (1..lanes - 1) of them.
template <class D> HWY_INLINE hn::Mask<D> lastLanes(D d, int rest) {
    const hn::RebindToSigned<D> di;
    return hn::RebindMask(d, hn::Iota(di, 0) > hn::Set(di, static_cast<int32_t>(hn::Lanes(d)) - 1 - rest));
}

// The texels of a vector of samples at texel coordinates u and v (16.16) inside the picture.
template <class D, class VI>
HWY_INLINE hn::Vec<D> gatherTexels(D d, const uint32_t* texels, VI u, VI v, VI width) {
    return hn::GatherIndex(d, texels, hn::ShiftRight<16>(v) * width + hn::ShiftRight<16>(u));
}

// The texels of a vector of samples from `at` on down one column of the picture, |dv| at most
// one texel a pixel: they lie within as many texels side by side from the lowest of them (the
// sample of lane `lowest`), loaded at once and picked out with one table look-up instead of a
// gather.
template <class D, class VI>
HWY_INLINE hn::Vec<D> columnTexels(D d, const uint32_t* column, const TurnedSamples& at, VI steps,
                                   int lowest) {
    const hn::RebindToSigned<D> di;
    const VI t = hn::ShiftRight<16>(hn::Set(di, at.v) + steps);
    TurnedSamples low = at;
    low.advance(lowest);
    const int base = low.v >> 16;
    const auto near = hn::LoadU(d, column + base);
    return hn::TableLookupLanes(near, hn::IndicesFromVec(d, t - hn::Set(di, base)));
}

// Pixels [i, i1) of a turned row, at least a vector of them, a vector at a time: the last
// vector is the span's last pixels, of which only those past the vectors before change. With
// `column`, the row runs down that column of the picture (|dv| at most a texel a pixel).
template <BlendMode B, Tinting T>
void blendTurnedN(uint32_t* d, int i, int i1, const uint32_t* column, TurnedSamples at, const Tint& tint) {
    const D32 dn;
    const hn::RebindToSigned<D32> di;
    const int n = static_cast<int>(hn::Lanes(dn));
    const auto lanes = hn::Iota(di, 0);
    const auto du = hn::Set(di, at.du), dv = hn::Set(di, at.dv);
    if (column) {
        // The lowest of a vector's samples: the first when they move down the column, else the last.
        const int lowest = at.dv >= 0 ? 0 : n - 1;
        const auto steps = lanes * dv;
        for (; i + n <= i1; i += n) {
            putN<B, T>(dn, d + i, columnTexels(dn, column, at, steps, lowest), tint);
            at.advance(n);
        }
        if (const int rest = i1 - i; rest > 0) {
            at.advance(rest - n);
            putN<B, T, true>(dn, d + i1 - n, columnTexels(dn, column, at, steps, lowest), tint,
                             lastLanes(dn, rest));
        }
        return;
    }
    auto u = hn::Set(di, at.u) + lanes * du, v = hn::Set(di, at.v) + lanes * dv;
    const auto width = hn::Set(di, at.width);
    const auto stepU = hn::Set(di, n) * du, stepV = hn::Set(di, n) * dv;
    for (; i + n <= i1; i += n) {
        putN<B, T>(dn, d + i, gatherTexels(dn, at.texels, u, v, width), tint);
        u = u + stepU;
        v = v + stepV;
    }
    if (const int rest = i1 - i; rest > 0) {
        const auto back = hn::Set(di, n - rest);
        u = u - back * du;
        v = v - back * dv;
        putN<B, T, true>(dn, d + i1 - n, gatherTexels(dn, at.texels, u, v, width), tint, lastLanes(dn, rest));
    }
}

// Pixels [i, i1) of a turned row, whose samples all lie inside the picture, tinted and blended;
// `column` as for blendTurnedN.
template <BlendMode B, Tinting T>
void blendTurned(uint32_t* d, int i, int i1, const uint32_t* column, TurnedSamples at, const Tint& tint) {
    if constexpr (kFourAtATime<T>) {
        if (i1 - i >= static_cast<int>(hn::Lanes(D32()))) {
            blendTurnedN<B, T>(d, i, i1, column, at, tint);
            return;
        }
        // Shorter than a vector: four at a time.
        for (; i + 4 <= i1; i += 4) {
            uint32_t texel[4];
            for (int k = 0; k < 4; ++k, at.advance(1))
                texel[k] = at.texel();
            putN<B, T>(D4(), d + i, hn::LoadU(D4(), texel), tint);
        }
    }
    for (; i < i1; ++i, at.advance(1))
        tint.put1<B, T>(d + i, at.texel(), i);
}

// The largest step of an upright row's samples (16.16, moving right) for which a vector of
// `lanes` pixels side by side samples twice as many neighbouring texels at most (as many when
// the samples move by a texel at most): pictures scaled up, or down to about half.
constexpr int64_t nearStep(int64_t lanes) {
    return ((2 * lanes - 1) << 16) / (lanes - 1);
}

// The texels at `near` + picks[k] for lane k, picks in 0 .. kSpan × lanes - 1: by table
// look-ups in the kSpan vectors of texels from `near` on.
template <int kSpan, class D, class VI>
HWY_INLINE hn::Vec<D> pickTexels(D d, const uint32_t* near, VI picks) {
    const hn::RebindToSigned<D> di;
    const int n = static_cast<int>(hn::Lanes(d));
    const auto low = hn::LoadU(d, near);
    if constexpr (kSpan == 1)
        return hn::TableLookupLanes(low, hn::IndicesFromVec(d, picks));
    const auto lanes = hn::IndicesFromVec(d, picks & hn::Set(di, n - 1));
    const auto high = hn::LoadU(d, near + n);
    return hn::IfThenElse(hn::RebindMask(d, picks > hn::Set(di, n - 1)), hn::TableLookupLanes(high, lanes),
                          hn::TableLookupLanes(low, lanes));
}

// The texels of a vector of pixels side by side whose samples lie inside a picture row of
// `width` texels (at least kSpan vectors of them), from u (16.16) on, `steps` (k du for lane k)
// apart: picked out by table look-ups from the kSpan vectors of texels from the first sample
// on, or from the row's last ones.
template <int kSpan, class D, class VI>
HWY_INLINE hn::Vec<D> nearSamples(D d, const uint32_t* trow, int width, int64_t u, VI steps) {
    const hn::RebindToSigned<D> di;
    const int n = static_cast<int>(hn::Lanes(d));
    const int64_t t0 = u >> 16, from = std::min<int64_t>(t0, width - kSpan * n);
    const VI picks = hn::ShiftRight<16>(hn::Set(di, static_cast<int32_t>(u & 0xFFFF)) + steps) +
                     hn::Set(di, static_cast<int32_t>(t0 - from));
    return pickTexels<kSpan>(d, trow + from, picks);
}

// nearSamples() for the vector of pixels from k on, from the texel columns of the row's samples.
template <int kSpan, class D>
HWY_INLINE hn::Vec<D> listedSamples(D d, const uint32_t* trow, int width, const int32_t* columns, int k) {
    const hn::RebindToSigned<D> di;
    const int32_t from = std::min(columns[k], width - kSpan * static_cast<int32_t>(hn::Lanes(d)));
    return pickTexels<kSpan>(d, trow + from, hn::LoadU(di, columns + k) - hn::Set(di, from));
}

// Calls walk(texelsAt) for an upright row (samples inside the picture, 0 < du <= nearStep of a
// vector), texelsAt(k) giving the texels of the vector of pixels from k on. Returns false, and
// calls nothing, when the samples step too far for the picture's width.
template <class D, class Walk>
HWY_INLINE bool withNearTexels(D dn, const uint32_t* trow, const RowSamples& at, Walk&& walk) {
    const hn::RebindToSigned<D> di;
    const int n = static_cast<int>(hn::Lanes(dn));
    if (at.du == 65536) { // a texel a pixel: the texels side by side
        const uint32_t* t = trow + (at.u >> 16);
        walk([&](int k) { return hn::LoadU(dn, t + k); });
        return true;
    }
    if (const int32_t* columns = at.columns) {
        if (at.du <= 65536 && at.width >= n)
            walk([&](int k) { return listedSamples<1>(dn, trow, at.width, columns, k); });
        else if (at.width >= 2 * n)
            walk([&](int k) { return listedSamples<2>(dn, trow, at.width, columns, k); });
        return at.width >= 2 * n || (at.du <= 65536 && at.width >= n);
    }
    const auto steps = hn::Iota(di, 0) * hn::Set(di, static_cast<int32_t>(at.du));
    if (at.du <= 65536 && at.width >= n) {
        walk([&](int k) { return nearSamples<1>(dn, trow, at.width, at.u + at.du * k, steps); });
        return true;
    }
    if (at.width >= 2 * n) {
        walk([&](int k) { return nearSamples<2>(dn, trow, at.width, at.u + at.du * k, steps); });
        return true;
    }
    return false;
}

// Whether vectors of d pay for pixels [i, b) of an upright row, and its samples allow them.
template <class D> inline bool nearRow(D d, int i, int b, const RowSamples& at) {
    const int n = static_cast<int>(hn::Lanes(d));
    return b - i >= n && at.du > 0 && at.du <= nearStep(n);
}

// Eight pixels: half a vector on AVX-512, a whole one on AVX2, four on 128-bit targets.
using D8 = hn::CappedTag<uint32_t, 8>;

// Pixels [i0, i1) of a span over one row of the picture, tinted and blended.
template <BlendMode B, Tinting T>
void blendSamples(uint32_t* d, int i0, int i1, const uint32_t* trow, const RowSamples& at, const Tint& tint) {
    if constexpr (kFourAtATime<T>) {
        // A texel a pixel, all inside the picture (a picture drawn at its size): its texels
        // side by side, a vector at a time.
        if (at.du == 65536 && at.in0 <= i0 && i1 <= at.in1) {
            const uint32_t* t = trow + (at.u >> 16);
            const D32 dn;
            const int n = static_cast<int>(hn::Lanes(dn));
            if (i1 - i0 >= n) {
                blendVectors<B, T>(
                    dn, d, i0, i1, [&](int k) { return hn::LoadU(dn, t + k); }, tint);
                return;
            }
            int i = i0;
            for (; i + 4 <= i1; i += 4)
                putN<B, T>(D4(), d + i, hn::LoadU(D4(), t + i), tint);
            for (; i < i1; ++i)
                tint.put1<B, T>(d + i, t[i], i);
            return;
        }
    }
    // The few pixels of a picture's soft edge, as a row meets it, one by one.
    if (i1 - i0 < 4) {
        for (int i = i0; i < i1; ++i)
            tint.put1<B, T>(d + i, trow[at.texel(i)], i);
        return;
    }
    // Named plainly, not bound as a pair: the lambdas below capture them, which clang before 16
    // refuses for structured bindings (the fuzzers are built with clang).
    const std::pair<int, int> inside = at.inside(i0, i1);
    const int a = inside.first, b = inside.second;
    for (int i = i0; i < a; ++i)
        tint.put1<B, T>(d + i, trow[at.texel(i)], i);
    for (int i = b; i < i1; ++i)
        tint.put1<B, T>(d + i, trow[at.texel(i)], i);
    int i = a;
    int64_t u = at.u + at.du * a;
    if constexpr (kFourAtATime<T>) {
        // Whole vectors, or (on AVX-512) eight pixels at a time where the row is shorter.
        auto vectors = [&](auto dn) {
            return nearRow(dn, i, b, at) && withNearTexels(dn, trow, at, [&](auto&& texelsAt) {
                       blendVectors<B, T>(dn, d, i, b, texelsAt, tint);
                   });
        };
        if (vectors(D32()) || (hn::Lanes(D8()) < hn::Lanes(D32()) && vectors(D8())))
            return;
        const D4 d4;
        if (at.du == 65536) {
            const uint32_t* t = trow + (at.u >> 16);
            for (; i + 4 <= b; i += 4)
                putN<B, T>(d4, d + i, hn::LoadU(d4, t + i), tint);
            u = at.u + at.du * i;
        } else {
            for (; i + 4 <= b; i += 4, u += 4 * at.du)
                putN<B, T>(
                    d4, d + i,
                    texels4(trow, u >> 16, (u + at.du) >> 16, (u + 2 * at.du) >> 16, (u + 3 * at.du) >> 16),
                    tint);
        }
    }
    for (; i < b; ++i, u += at.du)
        tint.put1<B, T>(d + i, trow[u >> 16], i);
}

// Copies n words: a short row a vector at a time, in line; a long one by the library's copy.
inline void copyWords(uint32_t* d, const uint32_t* s, int n) {
#if HWY_TARGET != HWY_SCALAR
    if (n <= kOnePassWidth) {
        const D32 dn;
        const int lanes = static_cast<int>(hn::Lanes(dn));
        int i = 0;
        for (; i + lanes <= n; i += lanes)
            hn::StoreU(hn::LoadU(dn, s + i), dn, d + i);
        for (; i + 4 <= n; i += 4)
            hn::StoreU(hn::LoadU(D4(), s + i), D4(), d + i);
        for (; i < n; ++i)
            d[i] = s[i];
        return;
    }
#endif
    std::copy(s, s + n, d);
}

// Pixels [i0, i1) take their texels as they are (opaque texels that nothing tints).
inline void copySamples(uint32_t* d, int i0, int i1, const uint32_t* trow, const RowSamples& at) {
    const std::pair<int, int> inside = at.inside(i0, i1);
    const int a = inside.first, b = inside.second;
    for (int i = i0; i < a; ++i)
        d[i] = trow[at.texel(i)];
    for (int i = b; i < i1; ++i)
        d[i] = trow[at.texel(i)];
    if (at.du == 65536) {
        copyWords(d + a, trow + (at.u >> 16) + a, b - a);
        return;
    }
    int i = a;
#if HWY_TARGET != HWY_SCALAR
    // The last vector is the row's last pixels, part of them stored again.
    const D32 dn;
    const int n = static_cast<int>(hn::Lanes(dn));
    if (nearRow(dn, i, b, at))
        withNearTexels(dn, trow, at, [&](auto&& texelsAt) {
            for (; i + n <= b; i += n)
                hn::StoreU(texelsAt(i), dn, d + i);
            if (i < b) {
                hn::StoreU(texelsAt(b - n), dn, d + b - n);
                i = b;
            }
        });
#endif
    int64_t u = at.u + at.du * i;
    // Four samples a round, each from the round's start: no chain of additions between them.
    const int64_t du = at.du;
    for (; i + 4 <= b; i += 4, u += 4 * du) {
        d[i] = trow[u >> 16];
        d[i + 1] = trow[(u + du) >> 16];
        d[i + 2] = trow[(u + 2 * du) >> 16];
        d[i + 3] = trow[(u + 3 * du) >> 16];
    }
    for (; i < b; ++i, u += du)
        d[i] = trow[u >> 16];
}

// Pixels [from, to) of a span over one row of the picture (samples moving right), run by run:
// clear runs are skipped, opaque runs that nothing tints are copied, the rest blended.
template <BlendMode B, Tinting T>
void fillRuns(uint32_t* d, int from, int to, const uint32_t* trow, const RowSamples& at,
              const RowRuns::Run* run, const RowRuns::Run* end, const Tint& tint) {
    forEachRun(from, to, at, run, end, [&](RowRuns::Kind kind, int i, int stop) {
        if (kind == RowRuns::Clear)
            return;
        if (kind == RowRuns::Opaque && B == BlendMode::Alpha && T == Tinting::None)
            copySamples(d, i, stop, trow, at);
        else
            blendSamples<B, T>(d, i, stop, trow, at, tint);
    });
}

// Texel coordinates of a span in 16.16 fixed point; clamping at the picture's edges keeps a
// sample that rounding puts a hair outside it on the edge texel.
struct FixedSpan {
    int64_t u, v, du, dv;
    explicit FixedSpan(const SpanInput& in)
        : u(fixed(in.u)), v(fixed(in.v)), du(fixed(in.du)), dv(fixed(in.dv)) {}
    static int64_t fixed(double t) {
        constexpr double kOne = 65536.0, kLimit = 1 << 30;
        return static_cast<int64_t>(std::clamp(t * kOne, -kLimit, kLimit));
    }
    // The picture row the whole span samples, or -1 when it does not run along one.
    int uprightRow(int height) const {
        const int64_t ty = v >> 16;
        return dv == 0 && ty >= 0 && ty < height ? static_cast<int>(ty) : -1;
    }
};

// Pixels [from, to) of a span that runs along picture row ty (an upright picture), which starts
// at d.
template <BlendMode B, Tinting T>
inline void fillAlongRow(uint32_t* d, int from, int to, const RasterTexture& tex, int ty,
                         const RowSamples& at, const Tint& tint) {
    const uint32_t* trow = tex.texels + static_cast<size_t>(ty) * tex.width;
    const RowRuns::Kind kind = tex.runs ? tex.runs->rowKind[static_cast<size_t>(ty)] : RowRuns::Several;
    if (kind != RowRuns::Several && at.du > 0) {
        // One run: the whole row clear, opaque or neither.
        if (kind == RowRuns::Opaque && B == BlendMode::Alpha && T == Tinting::None)
            copySamples(d, from, to, trow, at);
        else if (kind != RowRuns::Clear)
            blendSamples<B, T>(d, from, to, trow, at, tint);
        return;
    }
    // A short row of several runs (a small picture's soft edge, clear corners) is blended in one
    // pass: clear and opaque texels come out of the blend as they would out of their runs, and
    // cutting the row into runs cost more than that.
    if (!tex.runs || at.du <= 0 || (kFourAtATime<T> && to - from <= kOnePassWidth)) {
        blendSamples<B, T>(d, from, to, trow, at, tint);
        return;
    }
    const uint32_t* start = tex.runs->rowStart.data() + ty;
    fillRuns<B, T>(d, from, to, trow, at, tex.runs->runs.data() + start[0], tex.runs->runs.data() + start[1],
                   tint);
}

// Pixels [from, to) of one row's span of n pixels of a polygon, which starts at `row`.
template <BlendMode B, Tinting T>
void fillSpan(uint32_t* row, int from, int to, int n, const RasterTexture& tex, const FixedSpan& f,
              SampleCache& cache, const Tint& tint) {
    const int tw = tex.width, th = tex.height;
    const int64_t fu = f.u, fv = f.v, dfu = f.du, dfv = f.dv;
    uint32_t* d = row;
    if (const int ty0 = f.uprightRow(th); ty0 >= 0) {
        fillAlongRow<B, T>(d, from, to, tex, ty0, cache.at(fu, dfu, tex, n), tint);
        return;
    }
    // u and v are linear along the row, so the pixels that sample inside the picture lie
    // side by side: the ends that sample outside it take the edge texels, one by one, and
    // the pixels between need no clamping.
    const int64_t maxU = static_cast<int64_t>(tw) << 16, maxV = static_cast<int64_t>(th) << 16;
    auto inside = [&](int i) {
        const int64_t u = fu + dfu * i, v = fv + dfv * i;
        return u >= 0 && u < maxU && v >= 0 && v < maxV;
    };
    auto clamped = [&](int i) {
        const int64_t tx = std::clamp<int64_t>((fu + dfu * i) >> 16, 0, tw - 1),
                      ty = std::clamp<int64_t>((fv + dfv * i) >> 16, 0, th - 1);
        return tex.texels[static_cast<size_t>(ty) * tw + static_cast<size_t>(tx)];
    };
    // Pictures of 32768 texels a side or more are sampled one clamped texel at a time.
    const bool small = tw < 32768 && th < 32768;
    int i0 = from, i1 = to;
    for (; i0 < i1 && !(small && inside(i0)); ++i0)
        tint.put1<B, T>(d + i0, clamped(i0), i0);
    for (; i1 > i0 && !inside(i1 - 1); --i1)
        tint.put1<B, T>(d + i1 - 1, clamped(i1 - 1), i1 - 1);
    TurnedSamples at{tex.texels,
                     tw,
                     static_cast<int32_t>(fu + dfu * i0),
                     static_cast<int32_t>(fv + dfv * i0),
                     static_cast<int32_t>(dfu),
                     static_cast<int32_t>(dfv)};
    // A picture turned by a quarter: the row runs down one column, read from the picture's
    // columns (made the first time a row of a vector or more needs them).
    const uint32_t* column = nullptr;
    if (kFourAtATime<T> && i1 - i0 >= static_cast<int>(hn::Lanes(D32())) && dfu == 0 && dfv >= -65536 &&
        dfv <= 65536 && tex.columns)
        if (const uint32_t* columns = tex.columns->of(tex.texels, tw, th))
            column = columns + static_cast<size_t>(at.u >> 16) * th;
    blendTurned<B, T>(d, i0, i1, column, at, tint);
}

// A convex polygon of 3 or 4 corners set up for filling: texture and colours follow the plane
// through the first three (for four corners: a parallelogram, so one plane fits all).
struct Polygon {
    int n = 0;
    Setup s{};
    Edge edges[4]{};
    Plane pu{}, pv{};
    int y0 = 0, y1 = 0;   // the target rows it may cover
    bool upright = false; // a rectangle with upright sides: every row has the same span

    // False when there is nothing to fill: degenerate or not finite (a corner at infinity or
    // NaN), or beside the frame.
    bool setUp(const RasterTarget& target, const RasterTexture& tex, const Vertex* const* corners,
               int count) {
        n = count;
        const double h = target.height;
        const Vertex v[3] = {*corners[0], *corners[1], *corners[2]};
        Point p[4];
        for (int i = 0; i < n; ++i)
            p[i] = {corners[i]->position.x, h - corners[i]->position.y};
        s = {p[0], 0, p[1].x - p[0].x, p[1].y - p[0].y, p[2].x - p[0].x, p[2].y - p[0].y};
        s.area = s.e1x * s.e2y - s.e2x * s.e1y;
        if (!(std::fabs(s.area) > 1e-12) || !std::isfinite(s.area))
            return false;
        for (int i = 0; i < n; ++i)
            edges[i] = makeEdge(p[i], p[(i + 1) % n]);
        const double tw = tex.width, th = tex.height;
        pu = s.plane(v[0].uv.x * tw, v[1].uv.x * tw, v[2].uv.x * tw);
        pv = s.plane(v[0].uv.y * th, v[1].uv.y * th, v[2].uv.y * th);
        if (!std::isfinite(pu.f0 + pu.dx + pu.dy + pv.f0 + pv.dx + pv.dy))
            return false;
        double minY = p[0].y, maxY = p[0].y, minX = p[0].x, maxX = p[0].x;
        for (int i = 1; i < n; ++i) {
            minY = std::min(minY, p[i].y), maxY = std::max(maxY, p[i].y);
            minX = std::min(minX, p[i].x), maxX = std::max(maxX, p[i].x);
        }
        // Wholly left or right of the frame (by more than any rounding of its crossings).
        if (maxX < -1 || minX > target.width + 1)
            return false;
        y0 = firstCentreAtOrAfter(minY, target.height);
        y1 = firstCentreAtOrAfter(maxY, target.height);
        upright =
            n == 4 && std::all_of(edges, edges + 4, [](const Edge& e) { return e.flat || e.a.x == e.b.x; });
        return true;
    }

    // Calls row(y, x0, x1, in) for each target row y the polygon covers, with its pixels
    // [x0, x1) and `in` set for them (texel coordinates, the first pixel centre).
    template <class Row> void forEachRow(const RasterTarget& target, SpanInput& in, Row&& row) const {
        // The corners' heights cut the rows into bands; the rows whose centres lie in one band
        // cross the same edges (the first two, in order, give the row's ends), found once a
        // band. An upright rectangle has one band, and every row the same ends.
        double ys[8];
        int heights = 0;
        for (int i = 0; i < n; ++i) {
            if (upright && edges[i].flat)
                continue; // its upright sides reach from its top to its bottom
            for (const double y : {edges[i].a.y, edges[i].b.y}) {
                int j = heights++;
                for (; j > 0 && ys[j - 1] > y; --j)
                    ys[j] = ys[j - 1];
                ys[j] = y;
            }
        }
        for (int k = 0; k + 1 < heights; ++k) {
            if (!(ys[k] < ys[k + 1]))
                continue;
            const Edge* ends[2];
            int crossings = 0;
            for (int i = 0; i < n && crossings < 2; ++i) {
                const Edge& e = edges[i];
                if (!e.flat && e.a.y <= ys[k] && ys[k + 1] <= e.b.y)
                    ends[crossings++] = &e;
            }
            if (crossings < 2)
                continue;
            const int first = std::max(y0, firstCentreAtOrAfter(ys[k], target.height));
            const int last = std::min(y1, firstCentreAtOrAfter(ys[k + 1], target.height));
            int x0 = 0, x1 = 0;
            for (int y = first; y < last; ++y) {
                const double yc = y + 0.5;
                if (!upright || y == first) {
                    const double a = ends[0]->a.x + (yc - ends[0]->a.y) * ends[0]->dxdy;
                    const double b = ends[1]->a.x + (yc - ends[1]->a.y) * ends[1]->dxdy;
                    x0 = firstCentreAtOrAfter(std::min(a, b), target.width);
                    x1 = firstCentreAtOrAfter(std::max(a, b), target.width);
                }
                if (x1 <= x0)
                    continue;
                const double cx = x0 + 0.5 - s.origin.x, cy = yc - s.origin.y;
                in.u = pu.f0 + pu.dx * cx + pu.dy * cy;
                in.v = pv.f0 + pv.dx * cx + pv.dy * cy;
                in.du = pu.dx;
                in.dv = pv.dx;
                in.cx = x0 + 0.5;
                in.cy = yc;
                row(y, x0, x1, in);
            }
        }
    }
};

// Whether every texel of picture row ty is opaque.
bool isOpaqueRow(const RasterTexture& tex, int ty) {
    return tex.runs && tex.runs->rowKind[static_cast<size_t>(ty)] == RowRuns::Opaque;
}

// Fills the polygon but for the pixels that draws after `index` cover (none without `hidden`).
template <BlendMode B, Tinting T>
void fillOne(const RasterTarget& target, const RasterTexture& tex, const Vertex* const* corners, int n,
             const Occlusion* hidden, int index) {
    Polygon poly;
    if (!poly.setUp(target, tex, corners, n))
        return;
    SpanInput in{};
    in.color = corners[0]->color;
    const Tint tint(in); // reads the row's place from `in` as the rows go
    if constexpr (T == Tinting::PerVertex) {
        // Planes in absolute coordinates: f = f0 + dx x + dy y.
        const Vertex v[3] = {*corners[0], *corners[1], *corners[2]};
        const Setup& s = poly.s;
        auto absolute = [&](double f0, double f1, double f2) {
            Plane q = s.plane(f0, f1, f2);
            return Plane{q.f0 - q.dx * s.origin.x - q.dy * s.origin.y, q.dx, q.dy};
        };
        in.r = absolute(v[0].color.r, v[1].color.r, v[2].color.r);
        in.g = absolute(v[0].color.g, v[1].color.g, v[2].color.g);
        in.b = absolute(v[0].color.b, v[1].color.b, v[2].color.b);
        in.a = absolute(v[0].color.a, v[1].color.a, v[2].color.a);
    }
    SampleCache cache(poly.upright);
    // The last row filled with the opaque texels of one picture row, as they are (all of it but
    // what later pictures cover): a row right under it with the same span and samples of that
    // picture row, and the same covers, is the same, copied.
    struct {
        int y = -2, x0 = 0, x1 = 0, ty = -1;
        int64_t u = 0, du = 0;
    } last;
    // On an upright rectangle whose picture is not sheared on it, every row has the same span
    // and the same samples along it: only the picture row changes from row to row.
    const bool sameSamples = poly.upright && poly.pu.dy == 0;
    FixedSpan f(in);
    const RowSamples* samples = nullptr; // of the rows along one picture row, while they stay
    poly.forEachRow(target, in, [&](int y, int x0, int x1, const SpanInput& span) {
        uint32_t* row = target.pixels + static_cast<size_t>(y) * target.pitch;
        const int n = x1 - x0;
        if (sameSamples && samples)
            f.v = FixedSpan::fixed(span.v);
        else
            f = FixedSpan(span);
        const int ty = f.uprightRow(tex.height);
        if (ty >= 0 && (!sameSamples || !samples))
            samples = &cache.at(f.u, f.du, tex, n);
        const bool copies = B == BlendMode::Alpha && T == Tinting::None && ty >= 0 && isOpaqueRow(tex, ty);
        const bool asAbove = copies && last.y == y - 1 && last.ty == ty && last.x0 == x0 && last.x1 == x1 &&
                             last.u == f.u && last.du == f.du && (!hidden || hidden->sameCovers(y - 1, y));
        auto fill = [&](int a, int b) {
            if (asAbove)
                copyWords(row + a, row - target.pitch + a, b - a);
            else if (ty >= 0)
                fillAlongRow<B, T>(row + x0, a - x0, b - x0, tex, ty, *samples, tint);
            else
                fillSpan<B, T>(row + x0, a - x0, b - x0, n, tex, f, cache, tint);
        };
        if (hidden && hidden->covers(y, index))
            hidden->visible(y, x0, x1, index, fill);
        else if (!asAbove && ty >= 0)
            fillAlongRow<B, T>(row + x0, 0, n, tex, ty, *samples, tint);
        else
            fill(x0, x1);
        if (copies)
            last = {y, x0, x1, ty, f.u, f.du};
    });
}

bool sameVertex(const Vertex& a, const Vertex& b) {
    return a.position == b.position && a.uv == b.uv && a.color == b.color;
}

// Two triangles A B C, A C D of one colour whose corners make a parallelogram in position and
// in texture: filled in one pass as a quad.
bool isParallelogram(const Vertex* t) {
    if (!sameVertex(t[0], t[3]) || !sameVertex(t[2], t[4]))
        return false;
    const Color4B c = t[0].color;
    if (!(t[1].color == c && t[2].color == c && t[5].color == c))
        return false;
    const Vertex &a = t[0], &b = t[1], &cc = t[2], &d = t[5];
    auto closeTo = [](float x, float y, float tolerance) { return std::fabs(x - y) <= tolerance; };
    return closeTo(a.position.x + cc.position.x, b.position.x + d.position.x, 1e-3f) &&
           closeTo(a.position.y + cc.position.y, b.position.y + d.position.y, 1e-3f) &&
           closeTo(a.uv.x + cc.uv.x, b.uv.x + d.uv.x, 1e-6f) &&
           closeTo(a.uv.y + cc.uv.y, b.uv.y + d.uv.y, 1e-6f);
}

// How the colour of a polygon's corners tints it.
Tinting tintingOf(const Vertex* const* corners) {
    const Color4B c = corners[0]->color;
    if (!(corners[1]->color == c && corners[2]->color == c))
        return Tinting::PerVertex;
    if (c.r == 255 && c.g == 255 && c.b == 255)
        return c.a == 255 ? Tinting::None : Tinting::Opacity;
    return Tinting::Color;
}

// Calls polygon(corners, n) for the triangles of `count` vertices, taking each pair that
// makes a parallelogram as one quad.
template <class F> void forEachPolygon(const Vertex* v, size_t count, F&& polygon) {
    for (size_t i = 0; i + 3 <= count;) {
        const Vertex* t = v + i;
        const Vertex* corners[4] = {&t[0], &t[1], &t[2], nullptr};
        int n = 3;
        if (i + 6 <= count && isParallelogram(t)) {
            corners[3] = &t[5];
            n = 4;
        }
        i += n == 4 ? 6 : 3;
        polygon(corners, n);
    }
}

template <BlendMode B>
void fillAll(const RasterTarget& target, const RasterTexture& tex, const Vertex* v, size_t count,
             const Occlusion* hidden, int index) {
    forEachPolygon(v, count, [&](const Vertex* const* corners, int n) {
        // Fully transparent corners scale every texel to nothing: the pixels stay as they are.
        if (corners[0]->color.a == 0 && corners[1]->color.a == 0 && corners[2]->color.a == 0)
            return;
        switch (tintingOf(corners)) {
        case Tinting::None:
            return fillOne<B, Tinting::None>(target, tex, corners, n, hidden, index);
        case Tinting::Opacity:
            return fillOne<B, Tinting::Opacity>(target, tex, corners, n, hidden, index);
        case Tinting::Color:
            return fillOne<B, Tinting::Color>(target, tex, corners, n, hidden, index);
        case Tinting::PerVertex:
            return fillOne<B, Tinting::PerVertex>(target, tex, corners, n, hidden, index);
        }
    });
}

const uint32_t kWhite = 0xFFFFFFFFu;

// Narrower opaque columns of a partly opaque picture's strip are not worth what they add to
// the looking up of every span under them.
constexpr int kWideCover = 32;
// Pictures smaller than this share of the frame add no covers: walking their rows and cutting
// the rows under them cost more than the pixels they hide (measured on the game's screens,
// where the background, the counters and the large panels are what hides much).
constexpr double kCoveringShare = 0.25;

// The area of the box around the positions of `count` vertices (count > 0).
double boxArea(const Vertex* v, size_t count) {
    double x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (size_t i = 1; i < count; ++i) {
        x0 = std::min<double>(x0, v[i].position.x), x1 = std::max<double>(x1, v[i].position.x);
        y0 = std::min<double>(y0, v[i].position.y), y1 = std::max<double>(y1, v[i].position.y);
    }
    return (x1 - x0) * (y1 - y0);
}

// The texture as the fill samples it: flat white when there is none.
RasterTexture sampled(const RasterTexture& texture) {
    if (!texture.texels || texture.width <= 0 || texture.height <= 0)
        return {&kWhite, 1, 1, nullptr};
    return texture;
}

} // namespace

void FillTrianglesImpl(const RasterTarget& target, const RasterTexture& texture, const Vertex* vertices,
                       size_t count, BlendMode blend, const Occlusion* hidden, int index) {
    if (!target.pixels || target.width <= 0 || target.height <= 0)
        return;
    const RasterTexture tex = sampled(texture);
    if (blend == BlendMode::Additive)
        fillAll<BlendMode::Additive>(target, tex, vertices, count, hidden, index);
    else
        fillAll<BlendMode::Alpha>(target, tex, vertices, count, hidden, index);
}

void FillPixelsImpl(uint32_t* p, size_t n, uint32_t value) {
    size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
    const D32 d;
    const auto v = hn::Set(d, value);
    for (; i + hn::Lanes(d) <= n; i += hn::Lanes(d))
        hn::StoreU(v, d, p + i);
#endif
    for (; i < n; ++i)
        p[i] = value;
}

void AddCoverImpl(Occlusion& occlusion, const RasterTarget& target, const RasterTexture& texture,
                  const Vertex* vertices, size_t count, BlendMode blend, int index) {
    // Only opaque texels that nothing tints, blended normally, replace what is under them.
    if (blend != BlendMode::Alpha || target.width <= 0 || target.height <= 0)
        return;
    const RasterTexture tex = sampled(texture);
    const bool opaque = tex.texels == &kWhite || (tex.runs && tex.runs->opaque);
    if (!opaque && !tex.runs)
        return;
    const double least = kCoveringShare * target.width * target.height;
    // No polygon is larger than the box around all of them (most draws are small pictures).
    if (count == 0 || !(boxArea(vertices, count) >= least))
        return;
    forEachPolygon(vertices, count, [&](const Vertex* const* corners, int n) {
        Polygon poly;
        if (tintingOf(corners) != Tinting::None || !poly.setUp(target, tex, corners, n) || !poly.upright ||
            std::fabs(poly.s.area) < least)
            return;
        // The texel steps along a row are the same on every row: a picture turned on the
        // rectangle (by a quarter, say) or mirrored has no row that samples one picture row
        // from left to right, and covers nothing.
        SpanInput steps{};
        steps.du = poly.pu.dx;
        steps.dv = poly.pv.dx;
        if (const FixedSpan f(steps); f.dv != 0 || f.du <= 0)
            return;
        // Rows of an upright rectangle share their span; they go strip by strip of the
        // picture, each strip's opaque columns a rectangle of pixels as long as its rows'
        // samples start at the same place (texture corners sheared on the rectangle move them
        // sideways from row to row, and with them the opaque columns).
        struct {
            int strip = -1, x0 = 0, x1 = 0, y0 = 0, y1 = 0;
            int64_t u = 0;
        } open;
        auto close = [&] {
            if (open.strip >= 0 && (opaque || open.x1 - open.x0 >= kWideCover))
                occlusion.cover(open.x0, open.y0, open.x1, open.y1, index);
            open.strip = -1;
        };
        SpanInput in{};
        SampleCache cache(false);
        poly.forEachRow(target, in, [&](int y, int x0, int x1, const SpanInput& span) {
            const FixedSpan f(span);
            const int ty = f.uprightRow(tex.height);
            if (ty < 0 || f.du <= 0) {
                close();
                return;
            }
            // Every pixel of an opaque picture samples an opaque texel, the ones beyond its
            // edges too (they take the edge texels).
            const int strip = opaque ? 0 : ty / RowRuns::kStripRows;
            if (strip == open.strip && y == open.y1 && (opaque || f.u == open.u)) {
                ++open.y1;
                return;
            }
            close();
            int a = x0, b = x1;
            if (!opaque) {
                const RowRuns::Strip s = tex.runs->strips[static_cast<size_t>(strip)];
                if (s.x1 <= s.x0)
                    return;
                const RowSamples& at = cache.at(f.u, f.du, tex, x1 - x0);
                a = s.x0 == 0 ? x0 : x0 + at.firstPixelAt(s.x0, x1 - x0);
                b = s.x1 == tex.width ? x1 : x0 + at.firstPixelAt(s.x1, x1 - x0);
            }
            open = {strip, a, b, y, y + 1, f.u};
        });
        close();
    });
}

// A picture's straight RGBA bytes, four in each word in memory order, premultiplied in place
// into the filler's 0xAARRGGBB words as premultiply makes them: a plain loop, which each
// target's compiler widens to its vectors.
void PremultiplyInPlaceImpl(uint32_t* words, size_t pixelCount) {
    for (size_t i = 0; i < pixelCount; ++i) {
        const uint32_t w =
            std::endian::native == std::endian::little ? words[i] : __builtin_bswap32(words[i]);
        const uint32_t a = w >> 24;
        words[i] = (a << 24) | (div255((w & 255) * a) << 16) | (div255(((w >> 8) & 255) * a) << 8) |
                   div255(((w >> 16) & 255) * a);
    }
}

} // namespace engine::detail::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace engine::detail {

HWY_EXPORT(FillTrianglesImpl);
HWY_EXPORT(AddCoverImpl);
HWY_EXPORT(PremultiplyInPlaceImpl);
HWY_EXPORT(FillPixelsImpl);

void fillPixels(uint32_t* p, size_t n, uint32_t value) {
    HWY_DYNAMIC_DISPATCH(FillPixelsImpl)(p, n, value);
}

void fillTriangles(const RasterTarget& target, const RasterTexture& texture, const Vertex* vertices,
                   size_t count, BlendMode blend, const Occlusion* hidden, int index) {
    HWY_DYNAMIC_DISPATCH(FillTrianglesImpl)(target, texture, vertices, count, blend, hidden, index);
}

void addCover(Occlusion& occlusion, const RasterTarget& target, const RasterTexture& texture,
              const Vertex* vertices, size_t count, BlendMode blend, int index) {
    HWY_DYNAMIC_DISPATCH(AddCoverImpl)(occlusion, target, texture, vertices, count, blend, index);
}

const uint32_t* ColumnTexels::make(const uint32_t* texels, int width, int height) {
    if (static_cast<long>(width) * height > kMaxTexels)
        return nullptr;
    columns_.resize(static_cast<size_t>(width) * height + kPadding);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            columns_[static_cast<size_t>(x) * height + y] = texels[static_cast<size_t>(y) * width + x];
    return columns_.data();
}

RowRuns findRowRuns(const uint32_t* texels, int width, int height) {
    RowRuns r;
    r.rowStart.reserve(static_cast<size_t>(height) + 1);
    r.strips.reserve(static_cast<size_t>(height / RowRuns::kStripRows) + 1);
    auto kindOf = [](uint32_t w) {
        return w == 0 ? RowRuns::Clear : ((w >> 24) == 255 ? RowRuns::Opaque : RowRuns::Partial);
    };
    // Clear and opaque runs, long in most pictures, are followed eight texels at a time (clear:
    // all bits of the eight 0; opaque: all alpha bits 1), then texel by texel.
    constexpr int kGroup = 8;
    auto groupOr = [](const uint32_t* at) {
        uint32_t any = 0;
        for (int i = 0; i < kGroup; ++i)
            any |= at[i];
        return any;
    };
    auto groupAnd = [](const uint32_t* at) {
        uint32_t all = ~0u;
        for (int i = 0; i < kGroup; ++i)
            all &= at[i];
        return all;
    };
    for (int y = 0; y < height; ++y) {
        r.rowStart.push_back(static_cast<uint32_t>(r.runs.size()));
        const uint32_t* row = texels + static_cast<size_t>(y) * width;
        RowRuns::Strip widest{0, 0};
        for (int x = 0; x < width;) {
            const RowRuns::Kind kind = kindOf(row[x]);
            int end = x + 1;
            if (kind == RowRuns::Clear)
                while (end + kGroup <= width && groupOr(row + end) == 0)
                    end += kGroup;
            else if (kind == RowRuns::Opaque)
                while (end + kGroup <= width && (groupAnd(row + end) >> 24) == 255)
                    end += kGroup;
            while (end < width && kindOf(row[end]) == kind)
                ++end;
            r.runs.push_back({end, kind});
            if (kind == RowRuns::Opaque && end - x > widest.x1 - widest.x0)
                widest = {x, end};
            x = end;
        }
        // A strip keeps what the widest opaque run of each of its rows has in common.
        if (y % RowRuns::kStripRows == 0)
            r.strips.push_back(widest);
        RowRuns::Strip& strip = r.strips.back();
        strip = {std::max(strip.x0, widest.x0), std::min(strip.x1, widest.x1)};
    }
    r.rowStart.push_back(static_cast<uint32_t>(r.runs.size()));
    r.rowKind.reserve(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uint32_t k = r.rowStart[static_cast<size_t>(y)];
        r.rowKind.push_back(r.rowStart[static_cast<size_t>(y) + 1] == k + 1 ? r.runs[k].kind
                                                                            : RowRuns::Several);
    }
    r.opaque = r.runs.size() == static_cast<size_t>(height) &&
               std::all_of(r.runs.begin(), r.runs.end(),
                           [](const RowRuns::Run& run) { return run.kind == RowRuns::Opaque; });
    return r;
}

void premultiplyInPlace(uint32_t* words, size_t pixelCount) {
    HWY_DYNAMIC_DISPATCH(PremultiplyInPlaceImpl)(words, pixelCount);
}

void premultiply(const unsigned char* rgba, size_t pixelCount, uint32_t* out) {
    using HWY_NAMESPACE::div255;
    for (size_t i = 0; i < pixelCount; ++i, rgba += 4) {
        const uint32_t a = rgba[3];
        out[i] = (a << 24) | (div255(rgba[0] * a) << 16) | (div255(rgba[1] * a) << 8) | div255(rgba[2] * a);
    }
}

void unpremultiply(const uint32_t* words, size_t pixelCount, unsigned char* rgba) {
    for (size_t i = 0; i < pixelCount; ++i, rgba += 4) {
        const uint32_t w = words[i], a = w >> 24;
        rgba[3] = static_cast<unsigned char>(a);
        if (a == 0) {
            rgba[0] = rgba[1] = rgba[2] = 0;
            continue;
        }
        const uint32_t c[3] = {(w >> 16) & 255, (w >> 8) & 255, w & 255};
        for (int k = 0; k < 3; ++k)
            rgba[k] = static_cast<unsigned char>(std::min(255u, (c[k] * 255 + a / 2) / a));
    }
}

} // namespace engine::detail
#endif // HWY_ONCE
