// bare_window software|gles: the least a program does to show a first frame in an SDL2
// window: SDL's video, a 1024 x 680 window and one frame presented, on SDL's window surface
// or through a GL ES 2 context (EGL, as the game's). Then it waits to be closed. The peer of
// the game's cold start in bench/window_figures (first_frame_probe times the first present).
#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstring>

int main(int argc, char** argv) {
    const bool gles = argc > 1 && std::strcmp(argv[1], "gles") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    if (gles) {
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
    SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024,
                                          680, SDL_WINDOW_SHOWN | (gles ? SDL_WINDOW_OPENGL : 0));
    if (!window)
        return 1;
    if (gles) {
        if (!SDL_GL_CreateContext(window))
            return 1;
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
    } else {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface)
            return 1;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 50, 100, 150));
        SDL_UpdateWindowSurface(window);
    }
    for (SDL_Event e; SDL_WaitEvent(&e) && e.type != SDL_QUIT;) {
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
