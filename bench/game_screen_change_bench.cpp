// A screen change: the CPU time of the frame that builds the new screen's view (its layout, its
// pictures, its set-up) and draws it, as a window does, under the loading cover. Each iteration
// goes to the home screen first, then changes to the screen measured: with the pictures the
// cache has kept (`cached`), or after the cache let go of every picture nothing shows (`decoded`:
// what the engine before did at every change).
// The window size comes from TOVI_BENCH_WINDOW ("2340x1080"; default 1024x680): one game a
// process. scripts/bench builds this file against the engine as it was before (only calls that
// both have), and runs the two side by side.
#include "HeadlessDriver.h"
#include "rewards/TrophyManager.h"
#include "shell/ToviMainLayer.h"
#include "shell/ToviScreenManager.h"

#include <engine/Director.h>
#include <engine/TextureCache.h>

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

// The game is wired by one call where the engine has it (the one before did so as it loaded):
// declared weak, the call is null in the build of before.
namespace tovi {
[[gnu::weak]] void wireHostedGame();
} // namespace tovi

namespace {

std::pair<int, int> benchWindow() {
    int w = 1024, h = 680;
    if (const char* size = std::getenv("TOVI_BENCH_WINDOW"))
        std::sscanf(size, "%dx%d", &w, &h);
    return {w, h};
}

std::ostringstream silence;

// One game a process, drawn at every frame into a headless software frame of the window's size.
tovi::HeadlessSession& session() {
    static std::unique_ptr<tovi::HeadlessSession> game = [] {
        if (&tovi::wireHostedGame)
            tovi::wireHostedGame();
        tovi::DriverOptions options;
        options.headless = true;
        std::tie(options.width, options.height) = benchWindow();
        options.assetsDir = TOVI_ASSET_DIR;
        options.dataDir =
            std::filesystem::temp_directory_path() / ("tovi-change-bench-" + std::to_string(::getpid()));
        auto s = std::make_unique<tovi::HeadlessSession>(options, tovi::makeGameHost(), silence, silence);
        engine::Director::instance().setLazyDrawing(false);
        engine::Director::instance().advance(3.0);
        return s;
    }();
    return *game;
}

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Asks for the change and runs its frames; returns the CPU time of the frame in which the new
// view came (its build and its drawing).
double changeTo(CURRENTSCENE scene) {
    TrophyManager::getInstance()->setNewOpenTrophy(0);
    ToviScreenManager::getInstance()->changeScene(scene, true);
    engine::Director& director = engine::Director::instance();
    // Weak: the new view may come where the old one lay in memory.
    const engine::WeakRef<engine::Node> before(ToviMainLayer::getInstance()->getUINode());
    double build = 0;
    for (int frame = 0; frame < 120; ++frame) {
        const double start = threadSeconds();
        director.step(director.getAnimationInterval());
        const double spent = threadSeconds() - start;
        const engine::Node* now = ToviMainLayer::getInstance()->getUINode();
        if (build == 0 && now && now != before.get())
            build = spent;
    }
    return build;
}

// Makes the cache let go of every picture nothing shows, as a cache without a budget does; the
// engine before kept none across a change anyway, so there it does nothing.
template <class Cache> void dropPicturesNothingShows(Cache& cache) {
    if constexpr (requires { cache.setBudget(cache.budget()); }) {
        const auto budget = cache.budget();
        cache.setBudget(0);
        cache.setBudget(budget);
    }
}

void BM_ScreenChange(benchmark::State& state) {
    session();
    const auto scene = static_cast<CURRENTSCENE>(state.range(0));
    const bool cached = state.range(1) != 0;
    const auto [w, h] = benchWindow();
    state.SetLabel(std::string(sceneName(scene)) + (cached ? " cached " : " decoded ") + std::to_string(w) +
                   "x" + std::to_string(h));
    changeTo(scene); // seen once, so that a cached change finds its pictures
    for (auto _ : state) {
        changeTo(HOME_SCENE);
        if (!cached)
            dropPicturesNothingShows(engine::TextureCache::instance());
        state.SetIterationTime(changeTo(scene));
    }
}
BENCHMARK(BM_ScreenChange)
    ->ArgsProduct({{MAP_SCENE, FEED_SCENE, DENTAL_SCENE, TREATMENT_SCENE, DRESS_SCENE, SHOW_SCENE,
                    TROPHY_SCENE},
                   {1, 0}})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
