// ToviDrawCoverManager: the soft brush.
#include "kit/ToviDrawCoverManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
constexpr int kTableRadius = 256; // up to this radius the blend runs on the tables
}

int ToviDrawCoverManager::coverDistance(const DrawRect& stamp, int x, int y) {
    if (x == stamp.centerX)
        return std::abs(stamp.centerY - y);
    if (y == stamp.centerY)
        return std::abs(stamp.centerX - x);
    const double dx = x - stamp.centerX, dy = y - stamp.centerY;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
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

int ToviDrawCoverManager::distanceOf(const DrawRect& stamp, int x, int y) const {
    if (x != stamp.centerX && y != stamp.centerY) {
        const long dx = x - stamp.centerX, dy = y - stamp.centerY;
        const long n = dx * dx + dy * dy;
        if (n < static_cast<long>(roots_.size()))
            return roots_[n];
    }
    return coverDistance(stamp, x, y);
}

void ToviDrawCoverManager::coverPixel(unsigned char* canvas, const unsigned char* source, unsigned d) const {
    const unsigned r = static_cast<unsigned>(radius_);
    if (radius_ <= 0) {
        // No brush size: the stamp is its centre, which takes the source.
        std::copy(source, source + 4, canvas);
        return;
    }
    // canvas * (1 - w) + source * w with w = (r - d) / r, in whole numbers so that the
    // truncation is exact; d is kept within [0, r] (a strip's far corner cannot pass it).
    d = std::min(d, r);
    const unsigned rest = r - d;
    if (radius_ <= kTableRadius) {
        for (int c = 0; c < 4; ++c)
            canvas[c] = static_cast<unsigned char>(((canvas[c] * d + source[c] * rest) * reciprocal_) >> 40);
    } else {
        for (int c = 0; c < 4; ++c)
            canvas[c] = static_cast<unsigned char>((canvas[c] * d + source[c] * rest) / r);
    }
}

void ToviDrawCoverManager::drawCoverData() {
    prepareRadius();
    forEachStampPixel(
        [this](const DrawRect& stamp, int x, int y, unsigned char* canvas, const unsigned char* source) {
            coverPixel(canvas, source, static_cast<unsigned>(distanceOf(stamp, x, y)));
        });
}

void ToviDrawCoverManager::drawCoverImage(const DrawRect& stamp, int x, int y) {
    const long offset = pixelOffset(x, y);
    const unsigned char* source = sourceAt(offset);
    if (!source)
        return;
    prepareRadius();
    coverPixel(initImage_->pixels.data() + offset, source, static_cast<unsigned>(distanceOf(stamp, x, y)));
    changed_ = true;
}
