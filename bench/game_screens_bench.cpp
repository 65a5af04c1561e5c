// The game's screens: building a screen view, one frame of the busiest screen (logic and
// actions, headless), and resident memory after 10 and after 200 screen changes.
#include "GameHost.h"
#include "HeadlessDriver.h"
#include "rewards/TrophyManager.h"
#include "rewards/TrophyView.h"
#include "shell/HomeView.h"
#include "shell/MapView.h"
#include "shell/ToviMainLayer.h"
#include "shell/ToviScreenManager.h"
#include "steps/ViewFactory.h"

#include <engine/AudioEngine.h>
#include <engine/Director.h>
#include <engine/RecordingBackend.h>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The recording audio backend keeps a log of every call (a test's view of the sound); the
// memory benchmarks empty it, since the game's own backend keeps none.
engine::RecordingBackend* recordedAudio = nullptr;

// Boots the game once per process, headless, without a renderer (logic and actions only).
tovi::GameHost& game() {
    static std::unique_ptr<tovi::GameHost> host = [] {
        tovi::DriverOptions options;
        options.headless = true;
        options.assetsDir = TOVI_ASSET_DIR;
        options.dataDir =
            std::filesystem::temp_directory_path() / ("tovi-bench-" + std::to_string(::getpid()));
        tovi::wireHostedGame();
        tovi::setUpEngine(options);
        auto audio = std::make_unique<engine::RecordingBackend>();
        recordedAudio = audio.get();
        engine::AudioEngine::instance().setBackend(std::move(audio));
        auto h = tovi::makeGameHost();
        h->configure(options);
        h->launch();
        engine::Director::instance().advance(3.0);
        return h;
    }();
    return *host;
}

void changeTo(CURRENTSCENE scene) {
    TrophyManager::getInstance()->setNewOpenTrophy(0);
    ToviScreenManager::getInstance()->changeScene(scene, true);
    engine::Director::instance().advance(1.3);
}

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

engine::RefPtr<engine::Node> buildView(CURRENTSCENE scene) {
    switch (scene) {
    case HOME_SCENE:
        return HomeView::create();
    case MAP_SCENE:
        return MapView::create();
    case TROPHY_SCENE:
        return TrophyView::create();
    default:
        return createStepView(scene);
    }
}

} // namespace

// Both view-build benchmarks run once for each screen that has a view.
static void everyScreenView(benchmark::internal::Benchmark* b) {
    for (const CURRENTSCENE scene : {HOME_SCENE, MAP_SCENE, FEED_SCENE, DENTAL_SCENE, TREATMENT_SCENE,
                                     DRESS_SCENE, SHOW_SCENE, TROPHY_SCENE})
        b->Arg(scene);
}

static void BM_BuildScreenView(benchmark::State& state) {
    game();
    const auto scene = static_cast<CURRENTSCENE>(state.range(0));
    state.SetLabel(sceneName(scene));
    for (auto _ : state) {
        auto view = buildView(scene);
        benchmark::DoNotOptimize(view.get());
    }
}
BENCHMARK(BM_BuildScreenView)->Apply(everyScreenView)->Unit(benchmark::kMillisecond);

static void BM_FrameOfTheFeedingScreen(benchmark::State& state) {
    game();
    changeTo(FEED_SCENE);
    for (auto _ : state)
        engine::Director::instance().step(1.0 / 60.0);
}
BENCHMARK(BM_FrameOfTheFeedingScreen)->Unit(benchmark::kMicrosecond);

static void BM_FrameOfTheHomeScreenWithStars(benchmark::State& state) {
    game();
    changeTo(HOME_SCENE);
    for (auto _ : state)
        engine::Director::instance().step(1.0 / 60.0);
}
BENCHMARK(BM_FrameOfTheHomeScreenWithStars)->Unit(benchmark::kMicrosecond);

// Bytes the heap has handed out and not taken back. Resident memory alone can hide a leak: once
// the heap has grown, a leak fills its free blocks before the process asks for more pages.
double heapInUseBytes() {
    return static_cast<double>(mallinfo2().uordblks);
}

double growthPercent(double early, double end) {
    return early > 0 ? 100.0 * (end - early) / early : 0.0;
}

// Runs `once(i)` for i = 1 .. total and reports resident memory and the heap in use after
// `early` rounds and at the end, and the growth of each between them.
template <class Round> void measureResidentMemory(benchmark::State& state, int early, int total, Round once) {
    long atEarly = 0, atEnd = 0;
    double heapAtEarly = 0, heapAtEnd = 0;
    for (auto _ : state) {
        for (int i = 1; i <= total; ++i) {
            once(i);
            recordedAudio->clear();
            if (i == early) {
                atEarly = residentKilobytes();
                heapAtEarly = heapInUseBytes();
            }
        }
        atEnd = residentKilobytes();
        heapAtEnd = heapInUseBytes();
    }
    state.counters["rss_after_" + std::to_string(early) + "_kB"] = static_cast<double>(atEarly);
    state.counters["rss_after_" + std::to_string(total) + "_kB"] = static_cast<double>(atEnd);
    state.counters["growth_percent"] =
        growthPercent(static_cast<double>(atEarly), static_cast<double>(atEnd));
    state.counters["heap_growth_percent"] = growthPercent(heapAtEarly, heapAtEnd);
}

static void BM_ResidentMemoryOver200ScreenChanges(benchmark::State& state) {
    game();
    // Leaving the dress-up screen captures two window-sized canvases, releasing the last two.
    const CURRENTSCENE tour[] = {MAP_SCENE,  FEED_SCENE,   DENTAL_SCENE, DRESS_SCENE,
                                 SHOW_SCENE, TROPHY_SCENE, HOME_SCENE};
    measureResidentMemory(state, 10, 200, [&](int i) { changeTo(tour[i % std::size(tour)]); });
}
BENCHMARK(BM_ResidentMemoryOver200ScreenChanges)->Iterations(1)->Unit(benchmark::kSecond);

// Resident memory after 100 and after 10,000 builds of one screen view, each view dropped
// before the next is built (budget: within 1 %).
static void BM_ResidentMemoryOver10000ViewBuilds(benchmark::State& state) {
    game();
    const auto scene = static_cast<CURRENTSCENE>(state.range(0));
    state.SetLabel(sceneName(scene));
    measureResidentMemory(state, 100, 10000,
                          [scene](int) { benchmark::DoNotOptimize(buildView(scene).get()); });
}
BENCHMARK(BM_ResidentMemoryOver10000ViewBuilds)
    ->Apply(everyScreenView)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
