// GlesContext: an OpenGL ES 2 context for the GL ES renderer, and where its frames go: a
// window's drawable (an SDL2 GL ES context; presenting swaps its buffers) or nothing at all
// (EGL on Mesa's surfaceless platform: no display, the renderer draws into a framebuffer of
// its own). Depends on: SDL2 (windows), EGL.
#pragma once

#include <memory>

namespace engine::detail {

class GlesContext {
public:
    virtual ~GlesContext() = default;
    // Makes the context current on this thread; false (reported) when it cannot.
    virtual bool makeCurrent() = 0;
    // Shows what was drawn into the default framebuffer (a window's); nothing without one.
    virtual void present() = 0;
    // The window's drawable size in pixels; false when there is no window.
    virtual bool drawableSize(int& width, int& height) const = 0;
    // Whether the window's buffer keeps what was drawn into it across presents (EGL's
    // preserved swap, asked for when the context is made): then a frame can be drawn over the
    // one before where it changed, in the window itself.
    virtual bool keepsDrawing() const { return false; }

    // A context with no surface (EGL_MESA_platform_surfaceless); null, with one error line,
    // when EGL cannot make one.
    static std::unique_ptr<GlesContext> surfaceless();
    // A context on an SDL window made with SDL_WINDOW_OPENGL after prepareWindow(); null, with
    // one error line, on failure.
    static std::unique_ptr<GlesContext> forWindow(void* sdlWindow);
    // Asks SDL for GL ES 2 contexts through EGL; call before the window is made.
    static void prepareWindow();
};

} // namespace engine::detail
