// The drawn frame of the peer scene at 1024 x 680: `peer_draw N` steps the scene's logic
// (not timed) and draws each frame three times, side by side: by our software renderer, by
// SDL2's own software renderer (SDL_RenderCopyExF) and by pixman (nearest filter, OVER).
// Prints the mean cost of a drawn frame of each, in microseconds, over 600 frames after 60
// of warm-up: "ours SDL pixman".
#include "PeerScene.h"

#include "engine/Node.h"
#include "engine/SdlRenderer.h"

#include <SDL.h>
#include <pixman.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

using engine::Node;

// Must equal the size of the picture peer::ball() makes: the word count, the texture upload and
// both row strides are worked out from it.
constexpr int kSize = 32;

// The picture in premultiplied 0xAARRGGBB words, as SDL's and pixman's blenders take it.
std::vector<uint32_t> premultipliedBall() {
    const engine::Image img = peer::ball();
    std::vector<uint32_t> words(static_cast<size_t>(kSize) * kSize);
    for (size_t i = 0; i < words.size(); ++i) {
        const unsigned char* p = &img.pixels[i * 4];
        const uint32_t a = p[3];
        // Each colour is scaled by its alpha, rounding down. A rim pixel (230, 120, 40, 128) gives
        // 115, 60 and 20, so the word is 0x80733C14.
        words[i] = (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
    }
    return words;
}

// Draws the sprites with SDL into a surface in memory. The members are set up in the order they
// stand, each needing the one before; a failure on the way leaves `texture` null, which is the one
// thing main has to check.
struct SdlPeer {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, peer::kWidth, peer::kHeight, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    SDL_Texture* texture = nullptr;

    SdlPeer() {
        if (!renderer)
            return;
        const engine::Image img = peer::ball();
        texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kSize, kSize);
        // The picture goes in with its colours not multiplied by alpha, since SDL_BLENDMODE_BLEND
        // does that itself while blending. A row is 32 * 4 = 128 bytes.
        SDL_UpdateTexture(texture, nullptr, img.pixels.data(), kSize * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    // Goes in reverse order of creation: destroying the renderer would also free its textures, and
    // the renderer draws into the surface until it is gone.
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
            // The engine's y runs upward and SDL's downward, and SDL wants the top left corner. A
            // sprite at (100, 500) with scale 1.5 is 48 wide and goes to x = 76, y = 680 - 500 -
            // 24 = 156.
            const SDL_FRect dst{s->getPosition().x - w / 2, peer::kHeight - s->getPosition().y - h / 2, w, h};
            // The null centre turns the picture about the middle of `dst`, clockwise in degrees.
            SDL_RenderCopyExF(renderer, texture, nullptr, &dst, s->getRotation(), nullptr, SDL_FLIP_NONE);
        }
        // SDL may queue draw calls; without the flush the clock could stop before the pixels are
        // drawn.
        SDL_RenderFlush(renderer);
    }
};

// Draws the same sprites with pixman. Its images use the two vectors' memory without copying it,
// so the vectors are declared first and must never be resized; the destructor lets go of the
// images before the vectors are freed.
struct PixmanPeer {
    std::vector<uint32_t> frame = std::vector<uint32_t>(static_cast<size_t>(peer::kWidth) * peer::kHeight);
    std::vector<uint32_t> texels = premultipliedBall();
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_x8r8g8b8, peer::kWidth, peer::kHeight,
                                                      frame.data(), peer::kWidth * 4);
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, texels.data(), kSize * 4);

    PixmanPeer() { pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0); }
    ~PixmanPeer() {
        pixman_image_unref(source);
        pixman_image_unref(target);
    }
    void draw(const std::vector<Node*>& sprites) {
        const pixman_color_t black{0, 0, 0, 0xffff};
        const pixman_rectangle16_t all{0, 0, peer::kWidth, peer::kHeight};
        // SRC overwrites the last frame instead of blending with it.
        pixman_image_fill_rectangles(PIXMAN_OP_SRC, target, &black, 1, &all);
        for (const Node* s : sprites) {
            // Frame point -> picture point: undo the place, the turn (clockwise on screen)
            // and the scale, about the picture's centre.
            const double cx = s->getPosition().x, cy = peer::kHeight - s->getPosition().y;
            const double a = s->getRotation() * std::numbers::pi / 180.0;
            const double sx = s->getScaleX(), sy = s->getScaleY();
            pixman_f_transform_t f;
            // Each call adds its step after those already in `f`. For a sprite turned by 90
            // degrees at scale 1, a frame point 10 below the centre becomes (0, 10), then (10, 0)
            // after the turn, and ends at picture point (26, 16).
            pixman_f_transform_init_translate(&f, -cx, -cy);
            pixman_f_transform_rotate(&f, nullptr, std::cos(a), -std::sin(a));
            pixman_f_transform_scale(&f, nullptr, 1 / sx, 1 / sy);
            pixman_f_transform_translate(&f, nullptr, kSize / 2.0, kSize / 2.0);
            pixman_transform_t t;
            pixman_transform_from_pixman_f_transform(&t, &f);
            pixman_image_set_transform(source, &t);
            // Half the diagonal of the scaled picture, so the box holds it at any turn: about 33.9
            // at scale 1.5. Box pixels that map outside the picture read as transparent and leave
            // the frame as it was.
            const double reach = kSize / 2.0 * std::max(sx, sy) * std::numbers::sqrt2;
            const int x0 = std::max(0, static_cast<int>(cx - reach)),
                      y0 = std::max(0, static_cast<int>(cy - reach));
            const int x1 = std::min(peer::kWidth, static_cast<int>(cx + reach) + 1);
            const int y1 = std::min(peer::kHeight, static_cast<int>(cy + reach) + 1);
            // The box corner is passed as source position too, because the transform expects frame
            // coordinates. A sprite wholly off the frame is skipped.
            if (x1 > x0 && y1 > y0)
                pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, target, x0, y0, 0, 0, x0, y0,
                                         x1 - x0, y1 - y0);
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and ends in the usage message.
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (n <= 0) {
        std::fprintf(stderr, "usage: peer_draw N (N sprites, N > 0)\n");
        return 2;
    }
    auto ours = engine::SdlRenderer::createHeadless(peer::kWidth, peer::kHeight);
    SdlPeer sdl;
    PixmanPeer pixman;
    if (!ours || !sdl.texture) {
        std::fprintf(stderr, "peer_draw: a software renderer could not be made: %s\n", SDL_GetError());
        return 1;
    }
    auto scene = peer::makeScene(n);
    // Bare pointers, good only while `scene` holds its children.
    std::vector<Node*> sprites;
    for (const auto& child : scene->getChildren())
        sprites.push_back(child.get());
    auto& director = engine::Director::instance();
    double oursTime = 0, sdlTime = 0, pixmanTime = 0;
    for (int i = 0; i < peer::kWarmUpFrames + peer::kMeasuredFrames; ++i) {
        // One step moves the sprites, then all three draw that same state. The Director has been
        // given no renderer, so our drawing is the explicit visit below. Warm-up frames are drawn
        // in full but add 0 to the sums.
        director.step(peer::kFrame);
        const bool measured = i >= peer::kWarmUpFrames;
        auto start = std::chrono::steady_clock::now();
        ours->beginFrame();
        scene->visit(*ours, engine::AffineTransform::identity(), 1.0f);
        ours->endFrame();
        oursTime += measured ? peer::microsecondsSince(start) : 0;
        start = std::chrono::steady_clock::now();
        sdl.draw(sprites);
        sdlTime += measured ? peer::microsecondsSince(start) : 0;
        start = std::chrono::steady_clock::now();
        pixman.draw(sprites);
        pixmanTime += measured ? peer::microsecondsSince(start) : 0;
    }
    std::printf("%.1f %.1f %.1f\n", oursTime / peer::kMeasuredFrames, sdlTime / peer::kMeasuredFrames,
                pixmanTime / peer::kMeasuredFrames);
    scene = nullptr;
    engine::Director::reset();
    return 0;
}
