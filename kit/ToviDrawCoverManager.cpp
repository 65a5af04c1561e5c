// ToviDrawCoverManager: the soft brush.
#include "kit/ToviDrawCoverManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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

} // namespace

int ToviDrawCoverManager::coverDistance(const DrawRect& stamp, int x, int y) {
    return static_cast<int>(distanceOf(stamp, x, y, Roots{nullptr, 0}));
}

void ToviDrawCoverManager::prepareRadius() {
    if (preparedRadius_ == radius_)
        return;
    preparedRadius_ = radius_;
    roots_.clear();
    if (radius_ <= 0 || radius_ > kTableRadius)
        return;
    reciprocal_ = ((1ull << 40) + radius_ - 1) / radius_;
    const int n = radius_ * radius_;
    roots_.resize(n);
    for (int i = 0; i < n; ++i)
        roots_[i] = static_cast<unsigned char>(std::sqrt(static_cast<double>(i)));
}

void ToviDrawCoverManager::drawCoverData() {
    prepareRadius();
    const Blend blend{radius_, reciprocal_};
    const Roots roots{roots_.data(), static_cast<long>(roots_.size())};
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
}
