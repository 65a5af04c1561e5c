// ToviDrawCoverManager: the soft brush.
#include "kit/ToviDrawCoverManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

int ToviDrawCoverManager::coverDistance(const DrawRect& stamp, int x, int y) {
    if (x == stamp.centerX)
        return std::abs(stamp.centerY - y);
    if (y == stamp.centerY)
        return std::abs(stamp.centerX - x);
    const double dx = x - stamp.centerX, dy = y - stamp.centerY;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

void ToviDrawCoverManager::drawCoverData() {
    forEachStampPixel([this](const DrawRect& stamp, int x, int y) { drawCoverImage(stamp, x, y); });
}

void ToviDrawCoverManager::drawCoverImage(const DrawRect& stamp, int x, int y) {
    const long offset = pixelOffset(x, y);
    const unsigned char* source = sourceAt(offset);
    if (!source)
        return;
    unsigned char* canvas = initImage_->pixels.data() + offset;
    const long r = radius_;
    if (r <= 0) {
        // No brush size: the stamp is its centre, which takes the source.
        for (int c = 0; c < 4; ++c)
            canvas[c] = source[c];
        changed_ = true;
        return;
    }
    // canvas * (1 - w) + source * w with w = (r - d) / r, in whole numbers so that the
    // truncation is exact; d is kept within [0, r] (a strip's far corner cannot pass it).
    const long d = std::min<long>(coverDistance(stamp, x, y), r);
    for (int c = 0; c < 4; ++c)
        canvas[c] = static_cast<unsigned char>((canvas[c] * d + source[c] * (r - d)) / r);
    changed_ = true;
}
