// Frames of the game's screens, recorded as draw streams, drawn again by the software
// renderer with each SIMD target the processor has: every picture must come out bit for bit as
// it did when it was recorded; drawn by the GL ES renderer, within FrameMatch's tolerance of the
// software frame.
#include "DrawStream.h"
#include "ExpectGlesFrame.h"
#include "tests/SimdTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> recordedStreams() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(TOVI_FRAMES_DIR))
        if (entry.path().extension() == ".draws")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

TEST(FramesTest, EveryRecordedScreenDrawsBitForBitAsRecorded) {
    const auto files = recordedStreams();
    ASSERT_GE(files.size(), 8u) << "recorded screens in " << TOVI_FRAMES_DIR;
    for (const int64_t target : tovi::simd::targets()) {
        const tovi::simd::Only only(target);
        for (const auto& file : files) {
            std::string error;
            const auto stream = frames::readStream(file, error);
            ASSERT_TRUE(stream) << error;
            const engine::Image frame = frames::replay(*stream);
            ASSERT_EQ(frame.width, stream->width);
            EXPECT_EQ(frames::hashFrame(frame), stream->frameHash)
                << file.filename().string() << " on " << tovi::simd::name(target);
        }
    }
}

TEST(FramesTest, EveryRecordedScreenDrawnWithGlesMatchesTheSoftwareFrame) {
    const auto files = recordedStreams();
    ASSERT_GE(files.size(), 8u) << "recorded screens in " << TOVI_FRAMES_DIR;
    for (const auto& file : files) {
        std::string error;
        const auto stream = frames::readStream(file, error);
        ASSERT_TRUE(stream) << error;
        frames::expectGlesFrameMatches(*stream, file.stem().string());
    }
}
