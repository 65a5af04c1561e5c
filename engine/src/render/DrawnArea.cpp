// DrawnArea: the blocks of a frame its draws reach.
#include "render/DrawnArea.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

void DrawnArea::reset(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    blocks_ = (width_ + kBlock - 1) / kBlock;
    words_ = (blocks_ + 63) / 64;
    masks_.assign(static_cast<size_t>(words_) * ((height_ + kRows - 1) / kRows), 0);
}

void DrawnArea::add(float x0, float y0, float x1, float y1) {
    auto clamped = [](float f, int limit) { return std::clamp(f, 0.0f, static_cast<float>(limit)); };
    const float left = clamped(x0, width_), right = clamped(x1, width_);
    const float top = clamped(y0, height_), bottom = clamped(y1, height_);
    // Also false for a bound that is not a number.
    if (!(left < right) || !(top < bottom))
        return;
    const int b0 = static_cast<int>(left) / kBlock;
    const int b1 = (static_cast<int>(std::ceil(right)) - 1) / kBlock;
    const int band0 = static_cast<int>(top) / kRows;
    const int band1 = (static_cast<int>(std::ceil(bottom)) - 1) / kRows;
    for (int w = b0 / 64; w <= b1 / 64; ++w) {
        // The blocks of [b0, b1] in word w.
        const int lo = std::max(b0 - 64 * w, 0), hi = std::min(b1 - 64 * w, 63);
        const uint64_t bits = (~uint64_t{0} >> (63 - hi)) & (~uint64_t{0} << lo);
        for (int band = band0; band <= band1; ++band)
            masks_[static_cast<size_t>(band) * words_ + w] |= bits;
    }
}

} // namespace engine::detail
