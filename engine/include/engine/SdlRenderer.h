// SdlRenderer: the engine's software renderer on SDL2 surfaces. Two targets give the same
// pixels: headless (an off-screen surface; no display and no SDL_Init needed) and a desktop
// window (the same frame, blitted onto the window's surface at the end of each frame; a window
// resized since keeps the frame's size, and shows it scaled to fit, centred between black bars).
// Textures are converted ("uploaded") lazily from their CPU image into the texture's backend
// handle, and again when the image's generation changes. Sampling is nearest, at pixel centres.
// A frame's draws are filled when it is shown or read, each but for the pixels that later
// opaque pictures cover; the picture is the same as if each were filled at once. A frame the
// same as the one before is not filled again, and a window does not show it again.
// Depends on: Renderer, Image, Texture; SDL.h stays inside the backend sources.
#pragma once

#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/Renderer.h"

#include <memory>
#include <string>

namespace engine {

// Where a frame of `frame` size shows in a window of `window` size: as large as fits whole,
// keeping its shape, centred. The rectangle is in window pixels counted from the window's
// top-left corner (its origin is the frame's top-left corner). Empty for an empty window.
Rect fitFrameInWindow(Size frame, Size window);

class SdlRenderer : public Renderer {
public:
    // A renderer that draws into a w × h off-screen picture. Null (with one error line) when
    // SDL cannot make it.
    static std::unique_ptr<SdlRenderer> createHeadless(int width, int height);
    // A renderer that draws into an SDL_Window (passed as void* so that callers need not
    // include SDL), in frames of the window's size at creation. The window must outlive the
    // renderer. Null (with one error line) on failure.
    static std::unique_ptr<SdlRenderer> createForWindow(void* sdlWindow);
    ~SdlRenderer() override;

    // Clears the picture to the clear colour (black by default).
    void beginFrame() override;
    // Presents the frame on a window; nothing to do headless.
    void endFrame() override;
    void drawTriangles(Texture* texture, const Vertex* vertices, size_t count, BlendMode blend) override;
    bool beginCanvas(Texture* canvas) override;
    void endCanvas() override;

    // The frame's size in pixels.
    int width() const;
    int height() const;

    Image readPixels() const override;

    // The backend's state, behind the header so that SDL stays out of it.
    struct Impl;

private:
    explicit SdlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
