// FrameMatch: comparing two frames channel by channel.
#include "FrameMatch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace frames {

namespace {

// The largest difference over the four channels, alpha included: 10 20 30 255 against 12 20 25 255
// gives 5. The bytes widen to int before the subtraction, so it can go negative without wrapping.
int channelDifference(const unsigned char* a, const unsigned char* b) {
    int d = 0;
    for (int c = 0; c < 4; ++c)
        d = std::max(d, std::abs(a[c] - b[c]));
    return d;
}

} // namespace

std::string FrameMatch::describe() const {
    if (!sameSize)
        return "the frames differ in size";
    // With 38208 of 38400 pixels within, this reads 99.500 %. Two frames without pixels give 0
    // instead of dividing by zero.
    char text[96];
    std::snprintf(text, sizeof text, "%.3f %% within %d levels, largest %d",
                  pixels ? 100.0 * static_cast<double>(within) / static_cast<double>(pixels) : 0.0, kLevels,
                  largest);
    return text;
}

FrameMatch matchFrames(const engine::Image& reference, const engine::Image& other) {
    FrameMatch m;
    m.sameSize = reference.width == other.width && reference.height == other.height &&
                 reference.pixels.size() == other.pixels.size();
    // Leaves pixels at 0 and sameSize false, either of which makes close() false.
    if (!m.sameSize)
        return m;
    m.pixels = static_cast<long>(reference.width) * reference.height;
    for (long i = 0; i < m.pixels; ++i) {
        const size_t at = static_cast<size_t>(i) * 4;
        const int d = channelDifference(&reference.pixels[at], &other.pixels[at]);
        m.largest = std::max(m.largest, d);
        // One channel 3 levels apart is enough to leave the whole pixel out; exactly 2 still
        // counts.
        if (d <= FrameMatch::kLevels)
            ++m.within;
    }
    return m;
}

std::filesystem::path writeDifference(const engine::Image& reference, const engine::Image& other,
                                      const std::filesystem::path& dir, const std::string& name) {
    const int w = reference.width, h = reference.height;
    engine::Image sheet(3 * w, h, 0, 0, 0, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t at = (static_cast<size_t>(y) * w + x) * 4;
            // The sheet is three frames wide, so its rows are 3 * w pixels long. With w 240, pixel
            // (5, 1) is at byte 980 in a frame and 2900 in the sheet.
            unsigned char* row = &sheet.pixels[(static_cast<size_t>(y) * 3 * w + x) * 4];
            std::copy_n(&reference.pixels[at], 4, row);
            const bool inOther = other.width == w && other.height == h;
            if (inOther)
                std::copy_n(&other.pixels[at], 4, row + static_cast<size_t>(w) * 4);
            unsigned char* diff = row + static_cast<size_t>(2 * w) * 4;
            // When the sizes differ, the middle panel keeps its black fill and the right one
            // becomes solid red.
            const int d = inOther ? channelDifference(&reference.pixels[at], &other.pixels[at]) : 255;
            if (d <= FrameMatch::kLevels) {
                // Green scaled to 32..95 keeps the picture recognisable yet darker than any red
                // below, which starts at 131 for a difference of 3 and reaches 255 from 127 on.
                const unsigned char grey = static_cast<unsigned char>(reference.pixels[at + 1] / 4 + 32);
                diff[0] = diff[1] = diff[2] = grey;
            } else {
                diff[0] = static_cast<unsigned char>(std::min(255, 128 + d));
                diff[1] = diff[2] = 0;
            }
            diff[3] = 255;
        }
    // The error code keeps this from throwing; if the folder cannot be made, savePng fails and the
    // returned path is empty.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path file = dir / (name + ".png");
    return sheet.savePng(file) ? file : std::filesystem::path{};
}

} // namespace frames
