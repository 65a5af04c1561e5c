// Renderer: the one drawing interface of the engine. Nodes emit textured triangles in
// world space (y up); a backend (the software renderer, OpenGL ES) turns them into pixels.
// A frame that draws exactly what the frame before drew (the same textures at the same
// generations, vertices, blends and clear colour) is neither filled nor presented again.
#pragma once

#include "engine/Image.h"
#include "engine/Math.h"

#include <cstddef>
#include <string>

namespace engine {

class Texture;

// How a draw composes onto what is there: straight-alpha "over", or added light.
enum class BlendMode { Alpha, Additive };

// One corner of a triangle: where it lies in world space, its tint and opacity, and the point of
// the texture it shows (u and v from 0 to 1, v = 0 the top of the picture).
struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 uv;
};

// Called on the game thread, one frame at a time: beginFrame(), draws, endFrame().
class Renderer {
public:
    virtual ~Renderer() = default;
    // Starts a frame on a cleared picture.
    virtual void beginFrame() = 0;
    // Finishes the frame and presents it, unless it is the one presented last.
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

    // The current frame (what the last frame drew), RGBA, top row first, alpha 255; empty when
    // the backend has none.
    virtual Image readPixels() const { return {}; }
    // Writes the current frame as a PNG; false (with one error line) when it cannot.
    bool saveScreenshot(const std::string& path) const;
    // The next frame is drawn and presented in full even if it is the same as the last (the
    // window was uncovered or touched; a benchmark draws the same frame again and again).
    void redrawNextFrame() { redrawNext_ = true; }
    // The colour beginFrame() clears to (opaque black unless set).
    void setClearColor(Color4B c) { clear_ = c; }
    Color4B getClearColor() const { return clear_; }
    // Frames filled and presented since the renderer was made (frames found the same as the
    // one before are not counted).
    unsigned long long drawnFrames() const { return drawnFrames_; }

protected:
    // Whether a frame of width × height pixels can be made; false with one error line.
    static bool acceptsFrameSize(int width, int height);
    bool redrawRequested() const { return redrawNext_; }
    // A frame was drawn and presented: counted, and the request to redraw is met.
    void countDrawnFrame() {
        ++drawnFrames_;
        redrawNext_ = false;
    }

private:
    Color4B clear_{0, 0, 0, 255};
    bool redrawNext_ = false;
    unsigned long long drawnFrames_ = 0;
};

} // namespace engine
