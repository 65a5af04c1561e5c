// compare_frames REFERENCE OTHER DIFFERENCES: every PNG in the folder REFERENCE (frames of the
// software renderer) must have a frame of the same name in OTHER (the GL ES renderer's) that
// matches it within FrameMatch's tolerance. Prints a line a frame; a frame that does not match
// has its difference written into DIFFERENCES. Exit status 0 when all match, 1 otherwise.
#include "FrameMatch.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: compare_frames REFERENCE OTHER DIFFERENCES\n";
        return 2;
    }
    const fs::path reference = argv[1], other = argv[2], differences = argv[3];
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(reference, ec))
        if (entry.path().extension() == ".png")
            files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::cerr << "compare_frames: no frames in " << reference << "\n";
        return 1;
    }
    int failed = 0;
    for (const auto& file : files) {
        const engine::Image a = engine::Image::fromFile(reference / file);
        const engine::Image b = engine::Image::fromFile(other / file);
        const frames::FrameMatch match = frames::matchFrames(a, b);
        std::cout << file.string() << ": " << match.describe();
        if (!match.close()) {
            ++failed;
            std::cout << " -- does not match; see "
                      << frames::writeDifference(a, b, differences, file.stem().string()).string();
        }
        std::cout << "\n";
    }
    std::cout << files.size() - static_cast<size_t>(failed) << " of " << files.size() << " frames match\n";
    return failed == 0 ? 0 : 1;
}
