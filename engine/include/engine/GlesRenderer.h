// GlesRenderer: the engine's renderer on OpenGL ES 2, drawing what the software renderer
// draws (straight-alpha and additive blends, every tint, nearest sampling at pixel centres),
// to within rounding and the pixels that edges and texel boundaries split.
// The frame is a framebuffer of its own, of the size the renderer was made for. Two targets: a
// desktop or phone window (an SDL2 GL ES context: presenting copies the frame into the window,
// a window resized since shows it scaled to fit, centred between black bars) and headless
// (EGL's surfaceless platform: no display; Mesa draws on the processor).
// Pictures are uploaded from their texture's image once, premultiplied, and again only when
// the generation changes (only the rectangle that changed, where the texture knows it).
// A frame's draws are sent when the frame ends, consecutive draws of one texture and blend as
// one; a frame the same as the one before is neither sent nor presented, and one that differs
// in a few places is drawn again only there. Canvases are framebuffers on their texture;
// ending one reads it back into the texture's image.
// Depends on: Renderer, Image, Texture; GL, EGL and SDL stay inside render/gles.
#pragma once

#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/Renderer.h"

#include <memory>
#include <string>

namespace engine {

class GlesRenderer : public Renderer {
public:
    // A renderer that draws into a w × h framebuffer with no display. Null (with one error
    // line) when EGL or GL ES cannot make it.
    static std::unique_ptr<GlesRenderer> createHeadless(int width, int height);
    // Sets what SDL needs to know before it makes a window for this renderer (GL ES 2 through
    // EGL); the window is then made with SDL_WINDOW_OPENGL.
    static void prepareWindow();
    // A renderer that draws into that SDL_Window (passed as void* so that callers need not
    // include SDL), in frames of the window's size at creation. The window must outlive the
    // renderer. Null (with one error line) on failure.
    static std::unique_ptr<GlesRenderer> createForWindow(void* sdlWindow);
    ~GlesRenderer() override;

    void beginFrame() override;
    void endFrame() override;
    void drawTriangles(Texture* texture, const Vertex* vertices, size_t count, BlendMode blend) override;
    bool beginCanvas(Texture* canvas) override;
    void endCanvas() override;
    Image readPixels() const override;

    // The frame's size in pixels.
    int width() const;
    int height() const;
    // What the context says it is: the GL ES version and the renderer's name.
    std::string description() const;
    // Texels of pictures sent to GL since the renderer was made.
    unsigned long long uploadedTexels() const;

    // The backend's state, behind the header so that SDL stays out of it.
    struct Impl;

private:
    explicit GlesRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
