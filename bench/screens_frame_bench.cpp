// One software frame of each of the game's screens at 1024 x 680 and 1280 x 720: the draw
// streams recorded from the game (tests/frames/data) drawn again by the headless renderer
// (budget: 0.5 ms at 1024 x 680, 0.8 ms at 1280 x 720).
#include "DrawStream.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

void drawScreen(benchmark::State& state, const fs::path& file) {
    std::string error;
    const auto stream = frames::readStream(file, error);
    if (!stream) {
        state.SkipWithError(error.c_str());
        return;
    }
    frames::Replay replay(*stream);
    replay.draw(); // converts the pictures
    for (auto _ : state)
        replay.draw();
}

// One benchmark a recorded screen, named after its file.
const bool registered = [] {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(TOVI_FRAMES_DIR))
        if (entry.path().extension() == ".draws")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files)
        benchmark::RegisterBenchmark(("BM_ScreenFrame/" + file.stem().string()).c_str(), drawScreen, file)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
