// Painting: one stroke step (radius 15, path filling on, a 60-pixel finger move) and a whole
// 200-step stroke over a 400 x 300 canvas (budget: 50 us a step, texture rebuilds included).
#include "kit/ToviDrawManager.h"

#include <engine/FileUtils.h>
#include <engine/Image.h>
#include <engine/Sprite.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 400, kHeight = 300;

// A canvas and a source picture in a folder of their own, found through FileUtils while the
// benchmark runs (the asset root is given back afterwards for the other benchmarks).
struct Pictures {
    Pictures() : previous(engine::FileUtils::instance().defaultPath()) {
        std::string pattern = (fs::temp_directory_path() / "tovi-painting-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        engine::Image(kWidth, kHeight, 250, 250, 250, 255).savePng(dir / "canvas.png");
        engine::Image(kWidth, kHeight, 200, 40, 90, 255).savePng(dir / "source.png");
        engine::FileUtils::instance().setDefaultPath(dir);
        sprite = engine::Sprite::createWithImage(engine::Image(kWidth, kHeight));
        sprite->setAnchorPoint({0, 0});
    }
    ~Pictures() {
        engine::FileUtils::instance().setDefaultPath(previous);
        fs::remove_all(dir);
    }
    fs::path previous, dir;
    engine::RefPtr<engine::Sprite> sprite;
};

// Steps of 60 pixels to and fro across the middle of the canvas.
void BM_PaintingStep(benchmark::State& state) {
    Pictures pictures;
    ToviDrawManager painter;
    float x = 100;
    painter.onDrawBegan({x, 150});
    float direction = 1;
    for (auto _ : state) {
        x += 60 * direction;
        if (x > 320 || x < 80)
            direction = -direction;
        painter.onDrawImage(pictures.sprite, {x, 150}, "canvas.png", "source.png", DRAW_COVER, 15, true);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PaintingStep)->Unit(benchmark::kMicrosecond);

// A 200-step stroke over the whole canvas: to and fro 12 pixels a step in x, waving in y.
void BM_PaintingStroke200(benchmark::State& state) {
    Pictures pictures;
    ToviDrawManager painter;
    for (auto _ : state) {
        state.PauseTiming();
        painter.onClearDrawImage("canvas.png"); // a fresh canvas, decoded outside the timing
        state.ResumeTiming();
        painter.onDrawBegan({0, 150});
        for (int i = 1; i <= 200; ++i) {
            const int along = (i * 12) % (2 * kWidth);
            const float x = static_cast<float>(along < kWidth ? along : 2 * kWidth - along);
            const engine::Vec2 p{x, 150 + 120 * std::sin(static_cast<float>(i) * 0.05f)};
            painter.onDrawImage(pictures.sprite, p, "canvas.png", "source.png", DRAW_COVER, 15, true);
        }
        painter.onDrawEnd();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_PaintingStroke200)->Unit(benchmark::kMillisecond);

} // namespace
