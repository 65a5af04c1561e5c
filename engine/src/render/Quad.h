// Quad: the two triangles of a textured rectangle, shared by sprites, labels and bars.
// Depends on: Renderer, Math.
#pragma once

#include "engine/Math.h"
#include "engine/Renderer.h"

#include <cmath>

namespace engine::detail {

// The vertex colour of a node: its tint, and its displayed opacity (0..1) as alpha.
inline Color4B tintColor(const Color3B& c, float opacity) {
    const float a = std::fmin(std::fmax(opacity, 0.0f), 1.0f) * 255.0f;
    return {c.r, c.g, c.b, static_cast<unsigned char>(std::lround(a))};
}

// Draws `rect` (node space, y up) through `world`, showing the texture part u0..u1 (left to
// right) and v0..v1 (top to bottom, as the picture's rows run).
inline void drawQuad(Renderer& renderer, Texture* texture, const AffineTransform& world, const Rect& rect,
                     float u0, float v0, float u1, float v1, Color4B color, BlendMode blend) {
    const Vec2 bl = world.apply({rect.minX(), rect.minY()});
    const Vec2 br = world.apply({rect.maxX(), rect.minY()});
    const Vec2 tl = world.apply({rect.minX(), rect.maxY()});
    const Vec2 tr = world.apply({rect.maxX(), rect.maxY()});
    const Vertex v[6] = {
        {bl, color, {u0, v1}}, {br, color, {u1, v1}}, {tr, color, {u1, v0}},
        {bl, color, {u0, v1}}, {tr, color, {u1, v0}}, {tl, color, {u0, v0}},
    };
    renderer.drawTriangles(texture, v, 6, blend);
}

} // namespace engine::detail
