// The drawn frame of the peer scene at 1024 x 680: `peer_draw N` draws each frame three times,
// side by side: by our software renderer, by SDL2's own software renderer (SDL_RenderCopyExF)
// and by pixman (nearest filter, OVER), each frame including its clear. Three scenes of N
// sprites:
//   - "still-opaque", "still-soft": upright pictures standing still at scale 1, an opaque one
//     and a round one with clear corners and a half-transparent rim (as most of the game's);
//   - "loop": the peer scene (the round picture, each sprite looping move, scale and rotate
//     steps; its logic stepped untimed), timed as a whole and each of its six steps of 0.5 s
//     on its own: "loop-1-moving" upright at 1, "loop-2-scaling-up" upright to 1.5,
//     "loop-3-turning" at 1.5, "loop-4-moving-at-90" turned by a quarter, "loop-5-scaling-down"
//     turned by a quarter back to 1, "loop-6-turning-back" at 1.
// Prints a line a scene and step: "NAME ours SDL pixman", the mean microseconds of a drawn
// frame of each, over 600 frames after 60 of warm-up.
#include "PeerScene.h"

#include "engine/Node.h"
#include "engine/SdlRenderer.h"

#include <SDL.h>
#include <pixman.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace {

using engine::Node;

// Must equal the size of the picture peer::ball() makes: the word count, the texture upload and
// both row strides are worked out from it.
constexpr int kSize = 32;

// A 32 x 32 opaque picture whose colours change across it.
engine::Image opaquePicture() {
    engine::Image img(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            unsigned char* p = &img.pixels[static_cast<size_t>((y * kSize + x) * 4)];
            p[0] = static_cast<unsigned char>(8 * x), p[1] = static_cast<unsigned char>(255 - 8 * y);
            p[2] = 90, p[3] = 255;
        }
    return img;
}

// The picture in premultiplied 0xAARRGGBB words, as SDL's and pixman's blenders take it.
std::vector<uint32_t> premultiplied(const engine::Image& img) {
    std::vector<uint32_t> words(static_cast<size_t>(kSize) * kSize);
    for (size_t i = 0; i < words.size(); ++i) {
        const unsigned char* p = &img.pixels[i * 4];
        const uint32_t a = p[3];
        words[i] = (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
    }
    return words;
}

struct SdlPeer {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, peer::kWidth, peer::kHeight, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    SDL_Texture* texture = nullptr;

    explicit SdlPeer(const engine::Image& img) {
        if (!renderer)
            return;
        texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kSize, kSize);
        SDL_UpdateTexture(texture, nullptr, img.pixels.data(), kSize * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    ~SdlPeer() {
        if (texture)
            SDL_DestroyTexture(texture);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (surface)
            SDL_FreeSurface(surface);
    }
    void draw(const std::vector<Node*>& sprites) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const Node* s : sprites) {
            const float w = kSize * s->getScaleX(), h = kSize * s->getScaleY();
            const SDL_FRect dst{s->getPosition().x - w / 2, peer::kHeight - s->getPosition().y - h / 2, w, h};
            SDL_RenderCopyExF(renderer, texture, nullptr, &dst, s->getRotation(), nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(renderer);
    }
};

struct PixmanPeer {
    std::vector<uint32_t> frame = std::vector<uint32_t>(static_cast<size_t>(peer::kWidth) * peer::kHeight);
    std::vector<uint32_t> texels;
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_x8r8g8b8, peer::kWidth, peer::kHeight,
                                                      frame.data(), peer::kWidth * 4);
    pixman_image_t* source = nullptr;

    explicit PixmanPeer(const engine::Image& img) : texels(premultiplied(img)) {
        source = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, texels.data(), kSize * 4);
        pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    ~PixmanPeer() {
        pixman_image_unref(source);
        pixman_image_unref(target);
    }
    void draw(const std::vector<Node*>& sprites) {
        const pixman_color_t black{0, 0, 0, 0xffff};
        const pixman_rectangle16_t all{0, 0, peer::kWidth, peer::kHeight};
        pixman_image_fill_rectangles(PIXMAN_OP_SRC, target, &black, 1, &all);
        for (const Node* s : sprites) {
            // Frame point -> picture point: undo the place, the turn (clockwise on screen)
            // and the scale, about the picture's centre.
            const double cx = s->getPosition().x, cy = peer::kHeight - s->getPosition().y;
            const double a = s->getRotation() * std::numbers::pi / 180.0;
            const double sx = s->getScaleX(), sy = s->getScaleY();
            pixman_f_transform_t f;
            pixman_f_transform_init_translate(&f, -cx, -cy);
            pixman_f_transform_rotate(&f, nullptr, std::cos(a), -std::sin(a));
            pixman_f_transform_scale(&f, nullptr, 1 / sx, 1 / sy);
            pixman_f_transform_translate(&f, nullptr, kSize / 2.0, kSize / 2.0);
            pixman_transform_t t;
            pixman_transform_from_pixman_f_transform(&t, &f);
            pixman_image_set_transform(source, &t);
            const double reach = kSize / 2.0 * std::max(sx, sy) * std::numbers::sqrt2;
            const int x0 = std::max(0, static_cast<int>(cx - reach)),
                      y0 = std::max(0, static_cast<int>(cy - reach));
            const int x1 = std::min(peer::kWidth, static_cast<int>(cx + reach) + 1);
            const int y1 = std::min(peer::kHeight, static_cast<int>(cy + reach) + 1);
            if (x1 > x0 && y1 > y0)
                pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, target, x0, y0, 0, 0, x0, y0,
                                         x1 - x0, y1 - y0);
        }
    }
};

// The mean time of a drawn frame of each renderer, over the frames counted.
struct Times {
    double ours = 0, sdl = 0, pixman = 0;
    int frames = 0;
    void print(const char* name) const {
        std::printf("%s %.1f %.1f %.1f\n", name, ours / frames, sdl / frames, pixman / frames);
    }
};

// Steps the running scene's logic (untimed) and draws each frame by the three renderers; the
// times of each measured frame go to times[stepOf(frame)] and to `all`.
template <class StepOf>
bool drawFrames(const engine::Image& picture, Times& all, std::vector<Times>& times, StepOf&& stepOf) {
    auto ours = engine::SdlRenderer::createHeadless(peer::kWidth, peer::kHeight);
    SdlPeer sdl(picture);
    PixmanPeer pixman(picture);
    if (!ours || !sdl.texture) {
        std::fprintf(stderr, "peer_draw: a software renderer could not be made: %s\n", SDL_GetError());
        return false;
    }
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    std::vector<Node*> sprites;
    for (const auto& child : scene->getChildren())
        sprites.push_back(child.get());
    auto& director = engine::Director::instance();
    for (int i = 0; i < peer::kWarmUpFrames + peer::kMeasuredFrames; ++i) {
        director.step(peer::kFrame);
        auto start = std::chrono::steady_clock::now();
        // Every frame is filled, as the peers fill theirs, also one that draws what the one
        // before drew (standing still).
        ours->redrawNextFrame();
        ours->beginFrame();
        scene->visit(*ours, engine::AffineTransform::identity(), 1.0f);
        ours->endFrame();
        const double o = peer::microsecondsSince(start);
        start = std::chrono::steady_clock::now();
        sdl.draw(sprites);
        const double s = peer::microsecondsSince(start);
        start = std::chrono::steady_clock::now();
        pixman.draw(sprites);
        const double p = peer::microsecondsSince(start);
        if (i < peer::kWarmUpFrames)
            continue;
        for (Times* t : {&all, &times[stepOf(i)]}) {
            t->ours += o, t->sdl += s, t->pixman += p;
            ++t->frames;
        }
    }
    return true;
}

// n sprites of one picture standing still, upright at scale 1, on the peer scene's grid.
void makeStillScene(int n, const engine::Image& picture) {
    using namespace engine;
    Director::reset();
    auto scene = Scene::create();
    Director::instance().runWithScene(scene);
    const auto texture = Texture::fromImage(picture);
    for (int i = 0; i < n; ++i) {
        auto sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(peer::gridPlace(i, n));
        scene->addChild(sprite);
    }
}

} // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (n <= 0) {
        std::fprintf(
            stderr,
            "usage: peer_draw N [SCENE] (N sprites, N > 0; SCENE: still-opaque, still-soft or loop)\n");
        return 2;
    }
    // One scene alone (for a profile), or all of them.
    const std::string only = argc > 2 ? argv[2] : "";
    auto wanted = [&](const char* name) { return only.empty() || only == name; };
    const struct {
        const char* name;
        engine::Image picture;
    } still[] = {{"still-opaque", opaquePicture()}, {"still-soft", peer::ball()}};
    for (const auto& scene : still) {
        if (!wanted(scene.name))
            continue;
        makeStillScene(n, scene.picture);
        Times all;
        std::vector<Times> one(1);
        if (!drawFrames(scene.picture, all, one, [](int) { return 0; }))
            return 1;
        all.print(scene.name);
    }
    // The loop's steps: frame i has run i + 1 frames of 1/60 s, 30 frames a step.
    constexpr const char* kSteps[] = {"loop-1-moving",       "loop-2-scaling-up",   "loop-3-turning",
                                      "loop-4-moving-at-90", "loop-5-scaling-down", "loop-6-turning-back"};
    constexpr int kStepFrames = 30;
    if (!wanted("loop"))
        return 0;
    auto scene = peer::makeScene(n);
    Times all;
    std::vector<Times> steps(std::size(kSteps));
    if (!drawFrames(peer::ball(), all, steps, [](int i) { return i / kStepFrames % 6; }))
        return 1;
    all.print("loop");
    for (size_t k = 0; k < steps.size(); ++k)
        steps[k].print(kSteps[k]);
    scene = nullptr;
    engine::Director::reset();
    return 0;
}
