// Painting: one stroke step (radius 15, path filling on, a 60-pixel finger move) and a whole
// 200-step stroke over a 400 x 300 canvas (budget: 50 us a step, texture rebuilds included),
// and beside the step a memcpy of the bytes it touches (budget: the step within 3x of it); a
// step over a sprite drawn at a tiny scale, whose move is bounded by the canvas.
#include "kit/ToviDrawManager.h"
#include "tests/SimdTargets.h"

#include <engine/FileUtils.h>
#include <engine/Image.h>
#include <engine/Sprite.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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
constexpr float kStepFrom = 100, kStep = 60, kStepY = 150;

void paintSteps(benchmark::State& state) {
    Pictures pictures;
    ToviDrawManager painter;
    float x = kStepFrom;
    painter.onDrawBegan({x, kStepY});
    float direction = 1;
    for (auto _ : state) {
        x += kStep * direction;
        if (x > 320 || x < 80)
            direction = -direction;
        painter.onDrawImage(pictures.sprite, {x, kStepY}, "canvas.png", "source.png", DRAW_COVER, 15, true);
    }
    state.SetItemsProcessed(state.iterations());
}

// A step over a sprite drawn at scale 1e-4: its 300-point finger move is three million points
// of the canvas's space, which the path crosses for 400 of them.
void BM_PaintingStepAtTinyScale(benchmark::State& state) {
    Pictures pictures;
    pictures.sprite->setScale(1e-4f);
    ToviDrawManager painter;
    float direction = 1;
    for (auto _ : state) {
        painter.onDrawBegan({-150 * direction, 0.015f});
        painter.onDrawImage(pictures.sprite, {150 * direction, 0.015f}, "canvas.png", "source.png",
                            DRAW_COVER, 15, true);
        direction = -direction;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PaintingStepAtTinyScale)->Unit(benchmark::kMicrosecond);

// The step with the widest SIMD rows the processor has.
void BM_PaintingStep(benchmark::State& state) {
    paintSteps(state);
}
BENCHMARK(BM_PaintingStep)->Unit(benchmark::kMicrosecond);

// The step with the soft brush's rows blended by each SIMD target the processor has (0 the
// widest, then narrower ones), to show what each width buys.
void BM_PaintingStepRowSimd(benchmark::State& state) {
    const auto targets = tovi::simd::targets();
    const auto k = static_cast<size_t>(state.range(0));
    if (k >= targets.size()) {
        state.SkipWithError("no such target on this processor");
        return;
    }
    const tovi::simd::Only only(targets[k]);
    state.SetLabel(tovi::simd::name(targets[k]));
    paintSteps(state);
}
BENCHMARK(BM_PaintingStepRowSimd)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The bytes a step touches, copied by memcpy: four canvas bytes for every pixel its stamps
// blend (the copy reads as many, as the step reads the source), and a third of the rectangle
// around the stamps of three steps, which every third step copies into the sprite's texture.
void BM_PaintingStepBytesByMemcpy(benchmark::State& state) {
    ToviDrawManager painter;
    painter.setRadius(15);
    painter.setDrawType(DRAW_COVER);
    painter.setIsAuto(true);
    size_t pixels = 0;
    int left = kWidth, right = -1, bottom = kHeight, top = -1;
    for (int step = 0; step < 3; ++step) {
        const float from = kStepFrom + kStep * static_cast<float>(step);
        const size_t before = painter.getDrawRects().size(); // the list grows step by step
        painter.onDecodeDrawImage({from, kStepY}, {from + kStep, kStepY});
        for (size_t i = before; i < painter.getDrawRects().size(); ++i) {
            const DrawRect& stamp = painter.getDrawRects()[i];
            left = std::min(left, stamp.left), right = std::max(right, stamp.right);
            bottom = std::min(bottom, stamp.bottom), top = std::max(top, stamp.top);
            for (int y = stamp.bottom; y <= stamp.top; ++y)
                for (int x = stamp.left; x <= stamp.right; ++x) {
                    const long dx = x - stamp.centerX, dy = y - stamp.centerY;
                    pixels += !stamp.round || dx * dx + dy * dy < 15 * 15;
                }
        }
    }
    const size_t rectangle = static_cast<size_t>(right - left + 1) * (top - bottom + 1);
    const size_t bytes = (pixels * 4 + rectangle * 4) / 3;
    std::vector<unsigned char> from(bytes, 7), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PaintingStepBytesByMemcpy)->Unit(benchmark::kMicrosecond);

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
