// bare_gles_loop [SECONDS]: the least a window on OpenGL ES can do at 60 frames a second: an
// SDL2 window with a GL ES 2 context (through EGL, as the game's), each frame cleared and
// presented, resting between frames in SDL_WaitEventTimeout as the game's window loop does.
// Runs SECONDS (default until closed); the peer of the game's idle window in bench/window_figures.
#include <GLES2/gl2.h>
#include <SDL.h>

#include <cmath>
#include <cstdlib>

int main(int argc, char** argv) {
    const double runFor = argc > 1 ? std::atof(argv[1]) : 0.0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow("bare GL ES loop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          1024, 680, SDL_WINDOW_SHOWN | SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context)
        return 1;
    SDL_GL_SetSwapInterval(0);
    const double frame = 1.0 / 60.0, ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    double next = 0.0;
    for (;;) {
        const double now = static_cast<double>(SDL_GetPerformanceCounter() - start) / ticks;
        if (runFor > 0 && now >= runFor)
            break;
        SDL_Event e;
        const int rest = std::max(0, static_cast<int>(std::ceil((next - now) * 1000.0)));
        if (SDL_WaitEventTimeout(&e, rest)) {
            bool quit = false;
            do
                quit = quit || e.type == SDL_QUIT;
            while (SDL_PollEvent(&e));
            if (quit)
                break;
        }
        if (static_cast<double>(SDL_GetPerformanceCounter() - start) / ticks < next)
            continue;
        next += frame;
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
