// Turned, scaled, mirrored and tinted pictures drawn by the software renderer: every case must
// come out bit for bit as the renderer drew it when the hashes below were taken. The cases
// cover the paths a turned row can take (quarter turns either way, nearly quarter turns, any
// angle; opaque, half-transparent and clear texels; every tint and both blends; rows cut by
// the frame's edges), and upright rows scaled up and down (opaque pictures over one another
// too, which leave out what they cover), over a background that makes every blend show; with
// each SIMD target the processor has.
#include "DrawStream.h"
#include "ExpectGlesFrame.h"
#include "tests/SimdTargets.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <numbers>

using engine::BlendMode;
using engine::Color4B;
using engine::Image;
using engine::Vec2;
using engine::Vertex;

namespace {

constexpr int kW = 240, kH = 160;

void setTexel(Image& img, int x, int y, int r, int g, int b, int a) {
    unsigned char* p = &img.pixels[static_cast<size_t>((y * img.width + x) * 4)];
    p[0] = static_cast<unsigned char>(r), p[1] = static_cast<unsigned char>(g);
    p[2] = static_cast<unsigned char>(b), p[3] = static_cast<unsigned char>(a);
}

// A round picture with clear corners, an opaque inside and a half-transparent rim; its
// colours change across it, so that a wrong turn or a swapped texel shows.
Image ball() {
    constexpr int size = 32;
    Image img(size, size);
    const float c = (size - 1) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x - c, dy = y - c, d2 = dx * dx + dy * dy;
            if (d2 <= c * c)
                setTexel(img, x, y, 8 * x, 255 - 8 * y, 40 + 4 * x, d2 > (c - 2) * (c - 2) ? 128 : 255);
        }
    return img;
}

// A picture of odd size whose texels are clear, opaque or in between at random.
Image speckled() {
    Image img(37, 23);
    uint32_t seed = 12345;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint32_t kind = next() % 3;
            const int a = kind == 0 ? 0 : (kind == 1 ? 255 : static_cast<int>(next() % 256));
            if (a == 0)
                continue;
            // Blue, green, red: drawn one after another, not as arguments of one call (whose
            // order of evaluation differs between compilers' targets).
            const int b = static_cast<int>(next() % 256), g = static_cast<int>(next() % 256);
            const int r = static_cast<int>(next() % 256);
            setTexel(img, x, y, r, g, b, a);
        }
    return img;
}

// The opaque background the pictures are drawn over.
Image gradient() {
    Image img(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            setTexel(img, x, y, x, y, (x + y) / 2, 255);
    return img;
}

// The two triangles of a quad, as a sprite sends them: corners A B C and A C D.
void addQuad(std::vector<Vertex>& out, const Vec2 (&corner)[4], const Color4B (&color)[4]) {
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i : {0, 1, 2, 0, 2, 3})
        out.push_back({corner[i], color[i], uv[i]});
}

enum class Tint { None, Opacity, Color, PerVertex };

struct Case {
    const char* name;
    int picture; // 0: the background, 1: ball, 2: speckled
    double degrees, sx, sy;
    Tint tint;
    BlendMode blend;
    uint64_t hash; // of the frame the renderer drew when this table was made
};

frames::DrawStream streamOf(const Case& c) {
    frames::DrawStream s;
    s.width = kW, s.height = kH;
    s.pictures = {gradient(), ball(), speckled()};
    std::vector<Vertex> background;
    const Color4B white{255, 255, 255, 255};
    addQuad(background, {{0, 0}, {kW, 0}, {kW, kH}, {0, kH}}, {white, white, white, white});
    s.calls.push_back({0, BlendMode::Alpha, background});

    Color4B colors[4] = {white, white, white, white};
    if (c.tint == Tint::Opacity)
        colors[0] = colors[1] = colors[2] = colors[3] = {255, 255, 255, 140};
    else if (c.tint == Tint::Color)
        colors[0] = colors[1] = colors[2] = colors[3] = {200, 90, 250, 220};
    else if (c.tint == Tint::PerVertex)
        colors[0] = {255, 0, 0, 255}, colors[1] = {0, 255, 0, 200}, colors[2] = {0, 0, 255, 100},
        colors[3] = {255, 255, 255, 255};

    const Image& picture = s.pictures[static_cast<size_t>(c.picture)];
    const double a = c.degrees * std::numbers::pi / 180.0, cs = std::cos(a), sn = std::sin(a);
    const double hw = picture.width / 2.0 * c.sx, hh = picture.height / 2.0 * c.sy;
    std::vector<Vertex> sprites;
    // A grid at uneven sub-pixel places, wider than the frame, so that rows are cut at its edges.
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 7; ++col) {
            const double cx = -12 + col * 43.37 + row * 3.11, cy = -10 + row * 44.71 + col * 1.93;
            Vec2 corner[4];
            const double local[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
            for (int k = 0; k < 4; ++k)
                corner[k] = {static_cast<float>(cx + local[k][0] * cs - local[k][1] * sn),
                             static_cast<float>(cy + local[k][0] * sn + local[k][1] * cs)};
            addQuad(sprites, corner, colors);
        }
    s.calls.push_back({c.picture, c.blend, sprites});
    return s;
}

constexpr BlendMode kAlpha = BlendMode::Alpha, kAdd = BlendMode::Additive;

const Case kCases[] = {
    {"ball a quarter turn", 1, 90, 1, 1, Tint::None, kAlpha, 0xb2baca97850759da},
    {"ball a quarter turn back, enlarged", 1, -90, 1.5, 1.5, Tint::None, kAlpha, 0xabbc385364ca20f7},
    {"ball three quarters, stretched", 1, 270, 1.3, 0.7, Tint::None, kAlpha, 0xa30062a1d9266998},
    {"ball a quarter turn, mirrored", 1, 90, -1.25, 1, Tint::None, kAlpha, 0xb007c92be9276492},
    {"ball a quarter turn, faded", 1, 90, 1.5, 1.5, Tint::Opacity, kAlpha, 0x1fcd2d5b7201e1ac},
    {"ball a quarter turn, tinted, added", 1, -90, 1.2, 1.2, Tint::Color, kAdd, 0xed6b0b1d62fd56bd},
    {"ball a quarter turn, corner colours", 1, 90, 1, 1, Tint::PerVertex, kAlpha, 0xa57973241301f2cc},
    {"ball nearly a quarter turn", 1, 89.99, 1.5, 1.5, Tint::None, kAlpha, 0x33d41fcf9ae33fcd},
    {"ball half a turn", 1, 180, 1, 1, Tint::None, kAlpha, 0xf45c3c3e5340cbbe},
    {"ball an eighth", 1, 45, 1.5, 1.5, Tint::None, kAlpha, 0xe0018582d470f9f5},
    {"ball a small turn, shrunk", 1, 7.5, 0.6, 0.6, Tint::None, kAlpha, 0x6bc0da46d9495b37},
    {"ball turned, faded", 1, 30, 1.5, 1.5, Tint::Opacity, kAlpha, 0x092285d7bd87d3c3},
    {"ball turned, tinted", 1, -60, 1.1, 1.4, Tint::Color, kAlpha, 0x72fb2b016f827130},
    {"ball turned, added", 1, 135, 2.5, 2.5, Tint::None, kAdd, 0x06bd89ef1e80e99f},
    {"ball turned, faded, added", 1, 110, 1.5, 1.5, Tint::Opacity, kAdd, 0x14bd98f8fccca719},
    {"ball turned, corner colours", 1, 20, 1.5, 1.5, Tint::PerVertex, kAlpha, 0xbf8f3fc6f254a630},
    {"speckles a quarter turn", 2, 90, 1.5, 1.5, Tint::None, kAlpha, 0xcdcc24a25853cf3a},
    {"speckles a quarter turn back, tinted", 2, -90, 1, 2, Tint::Color, kAlpha, 0x0e0860b500d3ff53},
    {"speckles turned", 2, 33, 1.7, 1.2, Tint::None, kAlpha, 0x05f2b0f8af2e4842},
    {"speckles turned, mirrored, faded", 2, 200, -1.5, 1.5, Tint::Opacity, kAlpha, 0x7af880ad4f4c779c},
    {"speckles turned, added", 2, 300, 1.5, 1.5, Tint::Color, kAdd, 0x40152341659ca7bb},
    {"ball upright", 1, 0, 1, 1, Tint::None, kAlpha, 0xc19d5afb6c6c1b80},
    {"ball upright, enlarged", 1, 0, 1.25, 1.25, Tint::None, kAlpha, 0xb5558334c050839f},
    {"ball upright, stretched", 1, 0, 1.6, 0.8, Tint::None, kAlpha, 0x717a56ada8b46e04},
    {"ball upright, a little shrunk", 1, 0, 0.9, 0.9, Tint::None, kAlpha, 0x822c002b4d1c9c3b},
    {"ball upright, shrunk by half and more", 1, 0, 0.55, 0.47, Tint::None, kAlpha, 0x788e30dbc968e65d},
    {"ball upright, shrunk to less than half", 1, 0, 0.4, 0.4, Tint::None, kAlpha, 0xc038f738f7d0d106},
    {"ball upright, enlarged, faded", 1, 0, 1.25, 1.25, Tint::Opacity, kAlpha, 0x61eced922fc2c65f},
    {"ball upright, shrunk, tinted, added", 1, 0, 0.9, 1.1, Tint::Color, kAdd, 0x14d9e6f954c74763},
    {"ball upright, enlarged, corner colours", 1, 0, 1.25, 1.25, Tint::PerVertex, kAlpha, 0x150aec00702c3f3c},
    {"speckles upright, enlarged", 2, 0, 1.3, 1.1, Tint::None, kAlpha, 0xfcc828ff343de3c3},
    {"speckles upright, shrunk, tinted", 2, 0, 0.8, 0.8, Tint::Color, kAlpha, 0x56047710aacec222},
    {"speckles upright, enlarged, faded, added", 2, 0, 1.7, 1.7, Tint::Opacity, kAdd, 0xc57963fc9b145482},
    {"opaque pictures upright, enlarged, over one another", 0, 0, 1.25, 1.25, Tint::None, kAlpha,
     0xe295567237700d29},
    {"opaque pictures upright, shrunk, over one another", 0, 0, 0.9, 0.85, Tint::None, kAlpha,
     0xd34b8d85a82fb514},
    {"opaque pictures upright, faded, over one another", 0, 0, 1.25, 1.25, Tint::Opacity, kAlpha,
     0xa4f6327c2b09abab},
};

} // namespace

TEST(TurnedPicturesTest, EveryCaseDrawsBitForBitAsRecorded) {
    for (const int64_t target : tovi::simd::targets()) {
        const tovi::simd::Only only(target);
        for (const Case& c : kCases) {
            const engine::Image frame = frames::replay(streamOf(c));
            ASSERT_EQ(frame.width, kW);
            const uint64_t hash = frames::hashFrame(frame);
            char got[32];
            std::snprintf(got, sizeof got, "0x%016" PRIx64, hash);
            EXPECT_EQ(hash, c.hash) << c.name << " on " << tovi::simd::name(target) << ": " << got;
        }
    }
}

TEST(TurnedPicturesTest, EveryCaseDrawnWithGlesMatchesTheSoftwareFrame) {
    for (const Case& c : kCases)
        frames::expectGlesFrameMatches(streamOf(c), c.name);
}
