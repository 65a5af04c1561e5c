// Decoding the asset pack's pictures: every PNG of the pack at density 1 (argument 1) or 2
// decoded by the engine's loader (Image::fromFile), decoded and uploaded by the software
// renderer (what a picture costs the first frame that shows it), and, in the same run, decoded by
// SDL2_image with the conversion to RGBA that the engine used before its own reader (IMG_Load,
// SDL_ConvertSurfaceFormat, the rows copied out). Each reads every file through FileUtils, as the
// engine's loader does.
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/SdlRenderer.h"
#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The pack read: TOVI_BENCH_PACK when set (scripts/bench points it at the pack of before), else
// this build's.
fs::path packDir() {
    const char* other = std::getenv("TOVI_BENCH_PACK");
    return other && *other ? fs::path(other) : fs::path(TOVI_ASSET_DIR);
}

// The pack's pictures at density 1 (names without "@2x") or 2, in a fixed order.
std::vector<fs::path> findPackFiles(bool dense) {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(packDir()))
        if (e.path().extension() == ".png" &&
            (e.path().filename().string().find("@2x.") != std::string::npos) == dense)
            out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

const std::vector<fs::path>& packFiles(const benchmark::State& state) {
    static const std::vector<fs::path> files[2] = {findPackFiles(false), findPackFiles(true)};
    return files[state.range(0) == 2];
}

void count(benchmark::State& state, size_t bytes) {
    state.counters["pictures"] = static_cast<double>(packFiles(state).size());
    state.counters["rgba_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_DecodeThePack(benchmark::State& state) {
    size_t rgba = 0;
    for (auto _ : state) {
        rgba = 0;
        for (const fs::path& file : packFiles(state)) {
            const engine::Image image = engine::Image::fromFile(file);
            rgba += image.pixels.size();
            benchmark::DoNotOptimize(image.pixels.data());
        }
    }
    count(state, rgba);
}
BENCHMARK(BM_DecodeThePack)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Each picture of the pack read, decoded and uploaded by the software renderer (drawn once into
// a frame of one pixel, a frame of its own): what a picture costs the first frame that shows it,
// where the memory of the pictures let go before it is there to be used again (as when the
// cache makes room for it).
void BM_DecodeAndUploadThePack(benchmark::State& state) {
    auto renderer = engine::SdlRenderer::createHeadless(1, 1);
    const engine::Vertex quad[3] = {{{0, 0}, {255, 255, 255, 255}, {0, 0}},
                                    {{2, 0}, {255, 255, 255, 255}, {1, 0}},
                                    {{0, 2}, {255, 255, 255, 255}, {0, 1}}};
    size_t rgba = 0;
    for (auto _ : state) {
        rgba = 0;
        for (const fs::path& file : packFiles(state)) {
            auto read = engine::Image::readFile(file);
            if (!read)
                continue;
            auto texture = engine::Texture::fromFile(std::move(*read), 1);
            renderer->beginFrame();
            renderer->drawTriangles(texture.get(), quad, 3, engine::BlendMode::Alpha);
            renderer->endFrame();
            rgba += texture->bytes();
        }
    }
    count(state, rgba);
}
BENCHMARK(BM_DecodeAndUploadThePack)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

void BM_DecodeThePackWithSdlImage(benchmark::State& state) {
    size_t rgba = 0;
    for (auto _ : state) {
        rgba = 0;
        for (const fs::path& file : packFiles(state)) {
            std::string problem;
            const auto bytes = engine::FileUtils::readPath(file, problem);
            if (!bytes)
                continue;
            std::unique_ptr<SDL_Surface, SurfaceDeleter> loaded(IMG_LoadTyped_RW(
                SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1, "PNG"));
            std::unique_ptr<SDL_Surface, SurfaceDeleter> converted(
                loaded ? SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0) : nullptr);
            if (!converted)
                continue;
            const size_t row = static_cast<size_t>(converted->w) * 4;
            std::vector<unsigned char> pixels(row * static_cast<size_t>(converted->h));
            for (int y = 0; y < converted->h; ++y)
                std::memcpy(pixels.data() + row * static_cast<size_t>(y),
                            static_cast<const unsigned char*>(converted->pixels) +
                                static_cast<size_t>(converted->pitch) * static_cast<size_t>(y),
                            row);
            rgba += pixels.size();
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    count(state, rgba);
}
BENCHMARK(BM_DecodeThePackWithSdlImage)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
