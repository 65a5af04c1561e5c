// WindowDriver: the SDL window, its event loop and the real-time frame clock.
#include "WindowDriver.h"

#include "HeadlessDriver.h"
#include "InputRecorder.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/GlesRenderer.h"
#include "engine/Log.h"
#include "engine/SdlMixerBackend.h"
#include "engine/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>

namespace tovi {

using engine::TouchPhase;

// ---- events

int WindowEvents::fingerId(std::int64_t finger) {
    // A finger already known keeps its id, so its moves and its release belong to the touch that
    // its press began. The entry lasts until handle sees the finger lifted.
    auto it = fingers_.find(finger);
    if (it != fingers_.end())
        return it->second;
    int id = 1; // a finger takes the smallest id no other finger holds
    auto used = [&](int candidate) {
        for (const auto& entry : fingers_)
            if (entry.second == candidate)
                return true;
        return false;
    };
    // Ids are reused and so stay small: with 1 and 2 held, lifting 1 gives the next finger 1
    // again. The search ends at the latest one past the number of fingers held.
    while (used(id))
        ++id;
    fingers_[finger] = id;
    return id;
}

void WindowEvents::setBackground(bool background) {
    if (background == background_)
        return;
    background_ = background;
    if (background)
        input_.background();
    else
        input_.foreground();
}

// Undoes the scaling and then flips y. With a frame of 1024x680 in a window of 2048x1360 the scale
// is 2, so window point (200, 100) becomes (100, 680 - 50) = (100, 630).
engine::Vec2 WindowEvents::toFrame(float x, float y) const {
    const auto frame = engine::Size(static_cast<float>(frameWidth_), static_cast<float>(frameHeight_));
    const engine::Rect fit = engine::fitFrameInWindow(
        frame, {static_cast<float>(windowWidth_), static_cast<float>(windowHeight_)});
    // An empty fit would make the scale zero and the division below meaningless, so the point is
    // only flipped.
    if (fit.isEmpty())
        return {x, frame.height - y};
    const float scale = fit.size.width / frame.width;
    return {(x - fit.minX()) / scale, frame.height - (y - fit.minY()) / scale};
}

bool WindowEvents::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touch screens also send mouse events made from their touches: those are skipped.
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID)
            break;
        mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
        input_.touch(mouseDown_ ? TouchPhase::Began : TouchPhase::Ended, 0,
                     toFrame(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    case SDL_MOUSEMOTION:
        if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
            input_.touch(TouchPhase::Moved, 0,
                         toFrame(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger places come normalised to 0..1 over the window.
        const engine::Vec2 at = toFrame(e.tfinger.x * static_cast<float>(windowWidth_),
                                        e.tfinger.y * static_cast<float>(windowHeight_));
        const int id = fingerId(e.tfinger.fingerId);
        const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                 : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                          : TouchPhase::Moved;
        input_.touch(phase, id, at);
        if (e.type == SDL_FINGERUP)
            fingers_.erase(e.tfinger.fingerId);
        break;
    }
    case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
            input_.backKey();
        break;
    case SDL_WINDOWEVENT:
        // Uncovered, resized, shown again: the next frame is presented even if it is the same.
        if (engine::Renderer* renderer = engine::Director::instance().getRenderer())
            renderer->redrawNextFrame();
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            windowWidth_ = e.window.data1;
            windowHeight_ = e.window.data2;
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            setBackground(true);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            setBackground(false);
        break;
    case SDL_APP_DIDENTERBACKGROUND:
        setBackground(true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        setBackground(false);
        break;
    default:
        break;
    }
    return true;
}

// ---- the window and its clock

namespace {

constexpr const char* kTag = "window";
constexpr double kFrame = 1.0 / 60.0;
// After a stall (a debugger, a slow disk) the clock catches up by this many frames at most.
constexpr int kMaxCatchUpFrames = 5;

} // namespace

// The steps run the logic, and the one draw comes after them. With zero frames owed no step runs,
// though the pending draw is still asked for.
void runOwedFrames(int frames) {
    auto& director = engine::Director::instance();
    director.setLazyDrawing(true);
    for (int i = 0; i < frames; ++i)
        director.step(kFrame);
    director.drawPendingFrame();
}

namespace {

class Window {
public:
    explicit Window(const DriverOptions& options) : options_(options) {}
    ~Window() { close(); }

    bool open() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            engine::logError(kTag, std::string("SDL cannot start its video: ") + SDL_GetError());
            return false;
        }
        if (options_.renderer.value_or(RendererKind::Gles) == RendererKind::Gles) {
            engine::GlesRenderer::prepareWindow();
            if (make(SDL_WINDOW_OPENGL))
                renderer_ = engine::GlesRenderer::createForWindow(window_);
            if (renderer_)
                return true;
            engine::logError(kTag, "the window draws with the software renderer instead of OpenGL ES");
            close();
        }
        // The software frame goes to the window as it is (on X11 a shared-memory image of the
        // parts that changed), not through a GL texture that SDL would fill anew every frame.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (make(0))
            renderer_ = engine::SdlRenderer::createForWindow(window_);
        return renderer_ != nullptr;
    }

    engine::Renderer* renderer() const { return renderer_.get(); }
    void dropRenderer() { renderer_.reset(); }

    // Runs frames at 60 a second until the window closes or the player chooses to quit. In
    // between it rests until the next frame is due or an event arrives.
    void loop(WindowEvents& events, const GameHost& host) {
        const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
        Uint64 last = SDL_GetPerformanceCounter();
        // The first frame is owed at once: the window shows the game without waiting a frame.
        double owed = kFrame;
        auto catchUp = [&] {
            const Uint64 now = SDL_GetPerformanceCounter();
            owed += static_cast<double>(now - last) / ticksPerSecond;
            last = now;
        };
        for (;;) {
            catchUp();
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, restMilliseconds(owed))) {
                do {
                    if (!events.handle(e))
                        return;
                } while (SDL_PollEvent(&e));
            }
            catchUp();
            int ran = 0;
            while (owed >= kFrame && ran < kMaxCatchUpFrames) {
                owed -= kFrame;
                ++ran;
            }
            runOwedFrames(ran);
            if (host.quitRequested())
                return;
            if (ran == kMaxCatchUpFrames)
                owed = 0.0;
        }
    }

private:
    // How long to wait for an event: until the next frame is due (rounded up, so that it is
    // due on waking), or for ever while the frame loop is stopped (the app in the background).
    static int restMilliseconds(double owed) {
        if (!engine::Director::instance().isAnimating())
            return -1;
        return std::max(0, static_cast<int>(std::ceil((kFrame - owed) * 1000.0)));
    }

    bool make(Uint32 flags) {
        window_ =
            SDL_CreateWindow("Tovi Care", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                             options_.height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | flags);
        if (!window_)
            engine::logError(kTag, std::string("SDL cannot open a window: ") + SDL_GetError());
        return window_ != nullptr;
    }

    void close() {
        renderer_.reset();
        if (window_)
            SDL_DestroyWindow(window_);
        window_ = nullptr;
    }

    const DriverOptions& options_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<engine::Renderer> renderer_;
};

} // namespace

int runWindow(const DriverOptions& options, std::unique_ptr<GameHost> host) {
    setUpEngine(options);
    int status = 0;
    {
        Window window(options);
        if (window.open()) {
            engine::Director::instance().setRenderer(window.renderer());
            engine::AudioEngine::instance().setBackend(std::make_unique<engine::SdlMixerBackend>());
            host->configure(options);
            host->launch();
            WindowEvents events(options.width, options.height, *host);
            // The Java side's own reports reach the game between frames, as input does.
            host->setJavaReports([&events](std::string name) {
                engine::Director::instance().runAfterFrame([&events, name] { events.input().java(name); });
            });
            std::optional<InputRecorder> recorder;
            if (options.record) {
                recorder.emplace(*options.record, std::cerr);
                recorder->start(options, true, host->storedValues());
                events.input().setRecorder(&*recorder);
            }
            window.loop(events, *host);
            if (recorder) {
                events.input().setRecorder(nullptr);
                recorder->finish();
            }
            host->setJavaReports({});
        } else {
            status = 1;
        }
        engine::Director::reset();
        host.reset();
        engine::Director::instance().purgeCachedData();
        engine::AudioEngine::instance().setBackend(nullptr);
        window.dropRenderer();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return status;
}

} // namespace tovi
