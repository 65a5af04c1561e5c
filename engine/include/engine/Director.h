// Director: the clock and the frame. One frame dispatches the input that arrived since the
// previous frame, advances the actions, fires the timers (in scheduling order), draws, and
// then runs the tasks queued for after the frame (file writes of canvases, screenshots).
#pragma once

#include "engine/ActionManager.h"
#include "engine/EventDispatcher.h"
#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Renderer;

class Director {
public:
    static Director& instance();
    // Tears the running scene, actions, timers, listeners and queues down (tests, restarts).
    static void reset();

    Size getWinSize() const { return winSize_; }
    void setWinSize(Size s) { winSize_ = s; }
    double getAnimationInterval() const { return interval_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }

    void runWithScene(Scene* scene);
    Scene* getRunningScene() const { return scene_.get(); }

    // One frame of dt seconds. Does nothing while the frame loop is stopped.
    void step(double dt);
    // Runs round(seconds / interval) frames of the frame interval.
    void advance(double seconds);
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    double getTotalTime() const { return totalTime_; }
    unsigned long long getFrameCount() const { return frames_; }

    // Input arrives here and is dispatched at the start of the next frame.
    void queueTouch(TouchPhase phase, int id, Vec2 location);
    void queueKey(KeyCode code, bool pressed);

    // Releases cached data that no node uses any more.
    void purgeCachedData();
    void addPurgeHandler(std::function<void()> handler);

    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    // With lazy drawing (runs that nobody watches), a step leaves its frame undrawn until
    // someone asks for the picture with drawPendingFrame(); the picture is the same, since
    // drawing changes no state.
    void setLazyDrawing(bool lazy) { lazyDrawing_ = lazy; }
    void drawPendingFrame();
    void runAfterFrame(std::function<void()> task);

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actions_; }
    EventDispatcher& getEventDispatcher() { return events_; }

private:
    Director() = default;
    void dispatchQueuedInput();
    void drawFrame();

    Size winSize_{1024, 680};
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
    std::vector<std::function<void()>> purgeHandlers_;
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
};

} // namespace engine
