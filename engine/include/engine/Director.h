// Director: the clock and the frame. One frame runs the tasks other threads handed to the game
// thread, dispatches the input that arrived since the previous frame, advances the actions,
// fires the timers (in scheduling order), draws, and then runs the tasks queued for after the
// frame (file writes of canvases, screenshots).
#pragma once

#include "engine/ActionManager.h"
#include "engine/EventDispatcher.h"
#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class Renderer;

class Director {
public:
    // The process's one director, made on first use and never destroyed (nodes held by statics
    // reach it until the very end).
    static Director& instance();
    // Tears the running scene, actions, timers, listeners and queues down, empties the texture
    // cache (tests, restarts) and puts back the first settings: window 1024 x 680, no design
    // size, frames of 1/60 s, time 0, no renderer.
    static void reset();

    // The window size the game lays itself out for.
    Size getWinSize() const { return winSize_; }
    void setWinSize(Size s);
    // The size the game lays itself out for, in design units (none by default). With the window
    // size it picks the density of the pictures the texture cache loads: 2 where the window
    // shows the design enlarged by kDenseFitScale or more, else 1.
    void setDesignSize(Size s);
    Size getDesignSize() const { return designSize_; }
    static constexpr float kDenseFitScale = 1.3f;
    // The density of pictures for a window that shows the design at `fitScale` (the largest
    // scale at which the whole design fits).
    static int pictureDensityFor(float fitScale) { return fitScale >= kDenseFitScale ? 2 : 1; }
    // The length of a frame of advance(), in seconds.
    double getAnimationInterval() const { return interval_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }

    // Makes `scene` the running one (held): the scene shown before leaves, this one enters.
    void runWithScene(Scene* scene);
    Scene* getRunningScene() const { return scene_.get(); }

    // One frame of dt seconds. Does nothing while the frame loop is stopped.
    void step(double dt);
    // Runs round(seconds / interval) frames of the frame interval.
    void advance(double seconds);
    // Stops / starts the frame loop: while it is stopped, step() does nothing at all.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // The seconds and the frames stepped since the start (or the last reset()).
    double getTotalTime() const { return totalTime_; }
    unsigned long long getFrameCount() const { return frames_; }

    // Input arrives here and is dispatched at the start of the next frame.
    void queueTouch(TouchPhase phase, int id, Vec2 location);
    void queueKey(KeyCode code, bool pressed);

    // Releases cached data that no node uses any more (the pictures of the texture cache).
    void purgeCachedData();

    // Not owned; null draws nothing. It must outlive its use here (reset() forgets it).
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    // With lazy drawing (runs that nobody watches), a step leaves its frame undrawn until
    // someone asks for the picture with drawPendingFrame(); the picture is the same, since
    // drawing changes no state.
    void setLazyDrawing(bool lazy) { lazyDrawing_ = lazy; }
    // Draws the frame that lazy drawing left undrawn; nothing when there is none.
    void drawPendingFrame();
    // Runs `task` once, at the end of the next frame (after its drawing, unless that is lazy).
    void runAfterFrame(std::function<void()> task);

    // The game thread runs the frames: it is the thread that stepped the last frame, or, before
    // the first, the one that made the director. Everything of the engine belongs to it.
    bool isGameThread() const { return gameThread_.load() == std::this_thread::get_id(); }
    // Safe from any thread: `task` runs on the game thread at the start of the next frame that
    // runs, before that frame's input, in the order the tasks came.
    void runOnGameThread(std::function<void()> task);

    // The director's timers, actions and listeners, which the nodes use.
    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actions_; }
    EventDispatcher& getEventDispatcher() { return events_; }

private:
    Director() = default;
    void dispatchQueuedInput();
    void runHandedTasks();
    void drawFrame();
    void pickPictureDensity();

    Size winSize_{1024, 680};
    Size designSize_;
    double interval_ = 1.0 / 60.0;
    RefPtr<Scene> scene_;
    bool animating_ = true;
    double totalTime_ = 0.0;
    unsigned long long frames_ = 0;
    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher events_;
    Renderer* renderer_ = nullptr;
    bool lazyDrawing_ = false;
    bool framePending_ = false;
    std::vector<std::function<void()>> afterFrame_;
    struct QueuedInput {
        bool isKey;
        TouchPhase phase;
        int id;
        Vec2 location;
        KeyCode key;
        bool pressed;
    };
    std::vector<QueuedInput> input_;
    std::atomic<std::thread::id> gameThread_{std::this_thread::get_id()};
    std::mutex handedMutex_;
    std::vector<std::function<void()>> handed_; // from other threads, for the next frame
};

} // namespace engine
