// ToviDrawCoverManager: the soft brush (DRAW_COVER). A stamped pixel at distance d from the
// stamp's centre blends towards the source with weight w = (radius - d) / radius: the
// centre takes the source, a pixel at the radius keeps the canvas.
#pragma once

#include "kit/ToviDrawClearManager.h"

#include <cstdint>
#include <vector>

class ToviDrawCoverManager : public ToviDrawClearManager {
public:
    void drawCoverData();
    // One pixel of the stamp; sets changed.
    void drawCoverImage(const DrawRect& stamp, int x, int y);
    // The whole-pixel distance of the rule: along the axis when the pixel shares the
    // centre's x or y, else the truncated Euclidean distance.
    static int coverDistance(const DrawRect& stamp, int x, int y);

private:
    // Prepares the tables below for the current radius.
    void prepareRadius();

    int preparedRadius_ = -1;
    // canvas * d + source * (r - d) is divided by r with a multiply: the reciprocal
    // ceil(2^40 / r) gives the exact quotient for numerators below 2^16 when r <= 256.
    unsigned long long reciprocal_ = 0;
    // The truncated square root of every n < r * r: the distances inside a round stamp.
    std::vector<unsigned char> roots_;
    // Whole rows of stamps blend several pixels at a time, dividing by r with a 16-bit
    // multiply by magic_ and a shift by shift_ (when magic_ is not 0), else with a multiply
    // by inverse_ in floats, when that gives the exact quotients (checked for each radius).
    uint16_t magic_ = 0;
    int shift_ = 0;
    float inverse_ = 0;
    bool rowsExact_ = false;
    // The distances of a round stamp's pixels, row after row from its centre row outwards:
    // row |dy| holds the 2 a + 1 pixels dx = -a .. a inside the radius and starts at
    // roundRowStart_[|dy|]; a = roundHalfWidth_[|dy|]. The table ends in padding, since the
    // row blends read whole blocks.
    std::vector<int16_t> roundRows_;
    std::vector<int> roundRowStart_;
    std::vector<int> roundHalfWidth_;
    // |dx| for dx = -(r + 2) .. r + 2 (and padding): the distances along a strip's row
    // through its centre, from alongRow_[r + 2].
    std::vector<int16_t> alongRow_;
    std::vector<int16_t> scratch_; // what the rows being blended measure their distances from
};
