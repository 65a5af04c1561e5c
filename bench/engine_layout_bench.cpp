// Loading a layout of 300 nodes below its root (30 groups of a plain node and 9 sprites over 12 pictures,
// three of them labels), with and without its pictures in the texture cache, and with its timeline played
// (budget for building a whole screen view: 30 ms).
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/LayoutReader.h"
#include "engine/TextureCache.h"
#include "engine/Timeline.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr int kGroups = 30;
constexpr int kSpritesPerGroup = 9;
constexpr int kPictures = 12;
constexpr int kLabelGroups = 3; // the last item of the first groups is a label

std::string screenJson() {
    std::string s = "{\"size\": [1024, 680], \"root\": {\"name\": \"screen\", \"children\": [\n";
    for (int g = 0; g < kGroups; ++g) {
        s += "  {\"name\": \"group" + std::to_string(g) + "\", \"position\": [" + std::to_string(g * 30) +
             ", 40], \"size\": [200, 200], \"z\": " + std::to_string(g % 3) + ", \"children\": [\n";
        for (int i = 0; i < kSpritesPerGroup; ++i) {
            const int pic = (g * kSpritesPerGroup + i) % kPictures;
            const std::string common =
                "\"name\": \"item" + std::to_string(i) + "\", \"tag\": " + std::to_string(i) +
                ", \"position\": [" + std::to_string(i * 20) + ", " + std::to_string(i * 10) +
                "], \"scale\": 0.8, \"rotation\": 5, \"opacity\": 250, \"color\": [250, 240, 230]";
            if (g < kLabelGroups && i == kSpritesPerGroup - 1)
                s += "    {\"type\": \"label\", \"text\": \"Score 120\", \"fontSize\": 28, " + common + "}";
            else
                s += "    {\"type\": \"sprite\", \"picture\": \"pics/p" + std::to_string(pic) + ".png\", " +
                     common + "}";
            s += i + 1 < kSpritesPerGroup ? ",\n" : "\n";
        }
        s += g + 1 < kGroups ? "  ]},\n" : "  ]}\n";
    }
    s += "]},\n\"timeline\": {\"duration\": 120, \"tracks\": [\n";
    for (int g = 0; g < kGroups; ++g) {
        s += "  {\"node\": \"group" + std::to_string(g) +
             "/item0\", \"property\": \"scale\", \"keys\": [{\"frame\": 0, \"value\": 1}, {\"frame\": 60, "
             "\"value\": 1.2}, {\"frame\": 120, \"value\": 1}]},\n";
        s +=
            "  {\"node\": \"group" + std::to_string(g) +
            "/item1\", \"property\": \"position\", \"keys\": [{\"frame\": 0, \"value\": [0, 0]}, {\"frame\": "
            "120, \"value\": [30, 0]}]}";
        s += g + 1 < kGroups ? ",\n" : "\n";
    }
    s += "]}}\n";
    return s;
}

// The temporary asset root with the layout and its pictures; made once, removed at exit.
struct BenchAssets {
    BenchAssets() {
        std::string pattern = (fs::temp_directory_path() / "tovi-layout-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        fs::create_directories(dir / "pics");
        for (int i = 0; i < kPictures; ++i)
            Image(64 + i, 48, 200, 100, static_cast<unsigned char>(i * 20), 255)
                .savePng(dir / ("pics/p" + std::to_string(i) + ".png"));
        std::ofstream(dir / "screen.json") << screenJson();
        FileUtils::instance().setDefaultPath(dir);
    }
    ~BenchAssets() { fs::remove_all(dir); }
    fs::path dir;
};

size_t countNodes(const Node& n) {
    size_t count = 1;
    for (auto& c : n.getChildren())
        count += countNodes(*c);
    return count;
}

// Sets the assets up; false (the benchmark is skipped) when the layout does not build whole.
bool useAssets(benchmark::State& state) {
    static BenchAssets assets;
    Director::reset();
    const size_t nodes = countNodes(*LayoutReader::load("screen.csb"));
    if (nodes != 1 + kGroups * (1 + kSpritesPerGroup)) {
        state.SkipWithError(("the layout built " + std::to_string(nodes) + " nodes").c_str());
        return false;
    }
    return true;
}

} // namespace

static void BM_LayoutLoad300Nodes(benchmark::State& state) {
    if (!useAssets(state))
        return;
    for (auto _ : state) {
        auto root = LayoutReader::load("screen.csb");
        benchmark::DoNotOptimize(root.get());
    }
}
BENCHMARK(BM_LayoutLoad300Nodes)->Unit(benchmark::kMillisecond);

// A screen change purges the cache first, so a new screen decodes its pictures again.
static void BM_LayoutLoad300NodesDecodingPictures(benchmark::State& state) {
    if (!useAssets(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        TextureCache::instance().clear();
        state.ResumeTiming();
        auto root = LayoutReader::load("screen.csb");
        benchmark::DoNotOptimize(root.get());
    }
}
BENCHMARK(BM_LayoutLoad300NodesDecodingPictures)->Unit(benchmark::kMillisecond);

static void BM_LayoutLoad300NodesAndPlayTimeline(benchmark::State& state) {
    if (!useAssets(state))
        return;
    auto scene = Scene::create();
    Director::instance().runWithScene(scene);
    for (auto _ : state) {
        auto root = LayoutReader::load("screen.csb");
        scene->addChild(root);
        Timeline::load("screen.csb")->playOn(root, true);
        Director::instance().step(1.0 / 60.0);
        root->removeFromParent();
    }
    scene = nullptr;
    Director::reset();
}
BENCHMARK(BM_LayoutLoad300NodesAndPlayTimeline)->Unit(benchmark::kMillisecond);
