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
    // Draws `count` vertices (a multiple of 3) of `texture` (null: flat colour). The vertex
    // colour multiplies the texel (tint); its alpha is the opacity. Alpha blending is
    // straight (not premultiplied) alpha.
    virtual void drawTriangles(Texture* texture, const Vertex* vertices, size_t count, BlendMode blend) = 0;

    // Off-screen drawing: until endCanvas(), draws go into `canvas` (whose CPU image gives the
    // size and the starting pixels; nothing is cleared), with the canvas's lower-left corner as
    // the world origin. Pictures compose "over" the canvas as they would over an opaque screen,
    // and the canvas keeps straight alpha where it stays partly transparent.
    // endCanvas() writes the result back into the canvas's image. False when
    // the backend cannot draw off-screen (then endCanvas() must not be called).
    virtual bool beginCanvas(Texture* canvas) {
        (void)canvas;
        return false;
    }
    virtual void endCanvas() {}
};

} // namespace engine
