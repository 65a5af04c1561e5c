// One frame of 500 sprites (64 × 64 pictures at varied places, turns and scales) drawn by the
// headless software renderer at 1024 × 680.
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;

namespace {

// A round, partly transparent picture, as most of the game's are.
Image ball(int size, unsigned char r, unsigned char g, unsigned char b) {
    Image img(size, size);
    // The centre lies between pixels: size 64 gives c = 31.5. Pixel (0, 31) is then 992.5 from it
    // squared, just over c * c = 992.25, so even the outermost rows and columns keep what the
    // constructor put there.
    const float c = (size - 1) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x - c, dy = y - c;
            if (dx * dx + dy * dy > c * c)
                continue;
            unsigned char* p = &img.pixels[static_cast<size_t>((y * size + x) * 4)];
            p[0] = r, p[1] = g, p[2] = b, p[3] = 230;
        }
    return img;
}

void BM_RenderFrameOf500Sprites(benchmark::State& state) {
    const bool turned = state.range(0) != 0;
    Director::reset();
    // The renderer stays owned here and the Director gets a bare pointer, so the last
    // Director::reset() runs while the renderer still exists.
    auto renderer = SdlRenderer::createHeadless(1024, 680);
    Director::instance().setRenderer(renderer.get());
    auto scene = Scene::create();
    std::vector<RefPtr<Texture>> textures;
    for (int i = 0; i < 8; ++i)
        textures.push_back(Texture::fromImage(ball(64, static_cast<unsigned char>(30 * i), 200, 100)));
    // A fixed seed makes runs repeatable, and the shift drops the low bits, which repeat soonest
    // in such a generator. A turned sprite takes four numbers and a straight one two, so the two
    // variants place their sprites differently.
    unsigned seed = 12345;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int i = 0; i < 500; ++i) {
        // Neighbours in drawing order never share a texture.
        auto sprite = Sprite::createWithTexture(textures[static_cast<size_t>(i % 8)]);
        sprite->setPosition(static_cast<float>(next(1024)), static_cast<float>(next(680)));
        if (turned) {
            sprite->setRotation(static_cast<float>(next(360)));
            // Scales run from 0.75 to 1.24.
            sprite->setScale(0.75f + static_cast<float>(next(50)) / 100.0f);
        }
        scene->addChild(sprite);
    }
    Director::instance().runWithScene(scene);
    Director::instance().step(1.0 / 60.0); // uploads the textures
    for (auto _ : state) {
        Director::instance().step(1.0 / 60.0);
        benchmark::DoNotOptimize(renderer.get());
    }
    Director::reset();
}
BENCHMARK(BM_RenderFrameOf500Sprites)->Arg(1)->Arg(0)->ArgName("turned")->Unit(benchmark::kMillisecond);

} // namespace
