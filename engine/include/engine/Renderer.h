// Renderer: the one drawing interface of the engine. Nodes emit textured triangles in
// world space (y up); a backend (SDL, software with no display) turns them into pixels.
#pragma once

#include "engine/Math.h"

#include <cstddef>

namespace engine {

class Texture;

enum class BlendMode { Alpha, Additive };

struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 uv;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;
    // Draws `count` vertices (a multiple of 3) of `texture` (null: flat colour).
    virtual void drawTriangles(Texture* texture, const Vertex* vertices, size_t count, BlendMode blend) = 0;
};

} // namespace engine
