// FrameMatch: how closely a frame drawn by the GL ES renderer matches the software renderer's
// frame of the same draws, and a picture of where they differ.
//
// The tolerance: every channel within kLevels (2) levels on at least kShare (99 %) of the
// pixels. Both renderers sample the same premultiplied texels at pixel centres and tint and
// blend with the same formulas, so what differs is:
// - rounding: GL blends in its own fixed or floating point where the software renderer rounds
//   x / 255 its way. Frames without the next cause (pictures drawn 1:1, turned by quarters,
//   faded, tinted, added, over one another) differ by at most 2 levels anywhere;
// - where a sample falls: the software renderer steps texel coordinates along a row in 16.16
//   fixed point, GL interpolates them in floating point, and the two fill rules give a pixel
//   centre that lies on an edge to different sides. A pixel centre within about a thousandth
//   of a texel of the border between two texels may take the other one: in a scaled upright
//   picture, a whole column or row of pixels shows its neighbour's texels (an outline one
//   pixel over), by as much as the two texels differ. On the recorded screens these are at
//   most 0.69 % of a frame (dental at 1280 x 720, every picture scaled by 1.06), in the
//   turned and scaled cases at most 0.68 %.
// A fault of the tint, the blend, the premultiplication, the orientation or the texel
// placement changes far more than 1 % of the frames that show it.
// Depends on: Image.
#pragma once

#include "engine/Image.h"

#include <filesystem>
#include <string>

namespace frames {

struct FrameMatch {
    static constexpr int kLevels = 2;
    static constexpr double kShare = 0.99;

    long pixels = 0;
    long within = 0; // pixels no channel of which lies more than kLevels apart
    int largest = 0; // the largest difference of a channel, in levels
    bool sameSize = false;

    bool close() const { return sameSize && pixels > 0 && within >= kShare * static_cast<double>(pixels); }
    // "99.93 % within 2 levels, largest 37".
    std::string describe() const;
};

FrameMatch matchFrames(const engine::Image& reference, const engine::Image& other);

// Writes the two frames and their difference side by side (pixels within the tolerance grey,
// the others red, brighter the further apart) as `name`.png in `dir`, made when missing.
// Returns the file's path, empty when it could not be written.
std::filesystem::path writeDifference(const engine::Image& reference, const engine::Image& other,
                                      const std::filesystem::path& dir, const std::string& name);

} // namespace frames
