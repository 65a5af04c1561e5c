// first_frame_probe: preloaded (LD_PRELOAD) into a program that shows an SDL2 window, it
// prints how long after FIRST_FRAME_T0 (microseconds of the real-time clock, taken just
// before the program was started) the program first presented a frame (SDL_GL_SwapWindow or
// SDL_UpdateWindowSurface returned) and how many shared libraries it had mapped then, and
// ends the process at once: a cold start's time to its first frame. bench/window_figures
// starts the game and the bare windows under it.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

namespace {

// The shared objects mapped into the process.
size_t sharedLibraries() {
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> files;
    for (std::string line; std::getline(maps, line);) {
        const auto path = line.find('/');
        if (path != std::string::npos && line.find(".so", path) != std::string::npos)
            files.insert(line.substr(path));
    }
    return files.size();
}

void reportAndExit() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const char* t0 = std::getenv("FIRST_FRAME_T0");
    const double since = t0 ? (static_cast<double>(now.tv_sec) * 1e6 +
                               static_cast<double>(now.tv_nsec) / 1e3 - std::atof(t0)) /
                                  1e3
                            : -1.0;
    std::fprintf(stderr, "first frame after %.2f ms, %zu shared libraries\n", since, sharedLibraries());
    std::fflush(stderr);
    _exit(0);
}

template <class F> F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" void SDL_GL_SwapWindow(void* window) {
    static const auto real = next<void (*)(void*)>("SDL_GL_SwapWindow");
    real(window);
    reportAndExit();
}

extern "C" int SDL_UpdateWindowSurface(void* window) {
    static const auto real = next<int (*)(void*)>("SDL_UpdateWindowSurface");
    const int r = real(window);
    reportAndExit();
    return r;
}
