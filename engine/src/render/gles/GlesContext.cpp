// GlesContext: contexts from EGL's surfaceless platform and from SDL2 windows.
// Only this file of the GL ES backend includes EGL and SDL.
#include "render/gles/GlesContext.h"

#include "engine/Log.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include <string>

namespace engine::detail {

namespace {

constexpr const char* kTag = "render";

// The surfaceless display, initialised once for the process: EGL's terminate would end the
// contexts of every renderer on it, so it is left to the process's end.
EGLDisplay surfacelessDisplay() {
    static const EGLDisplay display = [] {
        const EGLDisplay d =
            eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d == EGL_NO_DISPLAY || !eglInitialize(d, nullptr, nullptr)) {
            logError(kTag, "EGL has no surfaceless display (Mesa's libegl-mesa0 is needed), error 0x" +
                               std::to_string(eglGetError()));
            return EGL_NO_DISPLAY;
        }
        return d;
    }();
    return display;
}

class SurfacelessContext : public GlesContext {
public:
    SurfacelessContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
    ~SurfacelessContext() override {
        if (eglGetCurrentContext() == context_)
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    bool makeCurrent() override {
        if (eglGetCurrentContext() == context_)
            return true;
        if (eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_))
            return true;
        logError(kTag, "cannot make the surfaceless GL ES context current, EGL error 0x" +
                           std::to_string(eglGetError()));
        return false;
    }
    void present() override {}
    bool drawableSize(int&, int&) const override { return false; }

private:
    EGLDisplay display_;
    EGLContext context_;
};

class WindowContext : public GlesContext {
public:
    WindowContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {
        // SDL makes the window's surface through EGL (prepareWindow): its buffer is asked to
        // be kept across swaps, which EGL grants where the configuration allows it.
        const EGLDisplay display = eglGetCurrentDisplay();
        const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
        keeps_ = display != EGL_NO_DISPLAY && surface != EGL_NO_SURFACE &&
                 eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) == EGL_TRUE;
        EGLint behaviour = 0;
        keeps_ = keeps_ && eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) == EGL_TRUE &&
                 behaviour == EGL_BUFFER_PRESERVED;
        eglGetError(); // a refusal is an answer, not a fault
    }
    ~WindowContext() override { SDL_GL_DeleteContext(context_); }
    bool makeCurrent() override {
        if (SDL_GL_GetCurrentContext() == context_)
            return true;
        if (SDL_GL_MakeCurrent(window_, context_) == 0)
            return true;
        logError(kTag, std::string("cannot make the window's GL ES context current: ") + SDL_GetError());
        return false;
    }
    void present() override { SDL_GL_SwapWindow(window_); }
    bool drawableSize(int& width, int& height) const override {
        SDL_GL_GetDrawableSize(window_, &width, &height);
        return true;
    }
    bool keepsDrawing() const override { return keeps_; }

private:
    SDL_Window* window_;
    SDL_GLContext context_;
    bool keeps_ = false;
};

} // namespace

std::unique_ptr<GlesContext> GlesContext::surfaceless() {
    const EGLDisplay display = surfacelessDisplay();
    if (display == EGL_NO_DISPLAY)
        return nullptr;
    // Any kind of surface: the context draws into framebuffers of its own only.
    const EGLint want[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    if (!eglBindAPI(EGL_OPENGL_ES_API) || !eglChooseConfig(display, want, &config, 1, &found) || found < 1) {
        logError(kTag, "EGL offers no GL ES 2 configuration on the surfaceless display");
        return nullptr;
    }
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    const EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        logError(kTag, "EGL cannot make a GL ES 2 context, error 0x" + std::to_string(eglGetError()));
        return nullptr;
    }
    return std::make_unique<SurfacelessContext>(display, context);
}

void GlesContext::prepareWindow() {
    // EGL, as on a phone, rather than GLX's GL ES profile.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The frame needs colour only.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

std::unique_ptr<GlesContext> GlesContext::forWindow(void* sdlWindow) {
    auto* window = static_cast<SDL_Window*>(sdlWindow);
    const SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        logError(kTag, std::string("SDL cannot make a GL ES 2 context on the window: ") + SDL_GetError());
        return nullptr;
    }
    // The window loop paces the frames itself; a swap does not wait for the display.
    SDL_GL_SetSwapInterval(0);
    return std::make_unique<WindowContext>(window, context);
}

} // namespace engine::detail
