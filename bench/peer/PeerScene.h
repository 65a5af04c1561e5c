// The peer scene: N sprites sharing one texture, each looping forever through six steps of
// 0.5 s: move by (+40, 0), scale to 1.5, rotate by 90 degrees, and the three undone. The
// sprites stand on a grid over a 1024 x 680 frame. The Godot project in bench/godot builds
// the same scene with one Tween a sprite.
#pragma once

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

#include <chrono>

namespace peer {

constexpr int kWidth = 1024, kHeight = 680;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 60, kMeasuredFrames = 600;

// A 32 x 32 round picture, partly transparent at its rim, as most of the game's are.
inline engine::Image ball() {
    constexpr int size = 32;
    engine::Image img(size, size);
    const float c = (size - 1) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x - c, dy = y - c, d2 = dx * dx + dy * dy;
            if (d2 > c * c)
                continue;
            unsigned char* p = &img.pixels[static_cast<size_t>((y * size + x) * 4)];
            p[0] = 230, p[1] = 120, p[2] = 40, p[3] = d2 > (c - 2) * (c - 2) ? 128 : 255;
        }
    return img;
}

// Where sprite i of n stands: rows and columns spread evenly over the frame.
inline engine::Vec2 gridPlace(int i, int n) {
    int columns = 1;
    while (columns * columns * kHeight < n * kWidth)
        ++columns;
    const int rows = (n + columns - 1) / columns;
    const float dx = static_cast<float>(kWidth - 80) / static_cast<float>(columns);
    const float dy = static_cast<float>(kHeight) / static_cast<float>(rows);
    return {20 + dx * static_cast<float>(i % columns + 0.5f), dy * static_cast<float>(i / columns + 0.5f)};
}

// Fills the running scene with n sprites of one texture, each running the loop.
inline engine::RefPtr<engine::Scene> makeScene(int n) {
    using namespace engine;
    Director::reset();
    auto scene = Scene::create();
    Director::instance().runWithScene(scene);
    const auto texture = Texture::fromImage(ball());
    for (int i = 0; i < n; ++i) {
        auto sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(gridPlace(i, n));
        scene->addChild(sprite);
        sprite->runAction(forever(seq(MoveBy::create(0.5, {40, 0}), ScaleTo::create(0.5, 1.5f),
                                      RotateBy::create(0.5, 90), MoveBy::create(0.5, {-40, 0}),
                                      ScaleTo::create(0.5, 1.0f), RotateBy::create(0.5, -90))));
    }
    return scene;
}

inline double microsecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

} // namespace peer
