// Director: the single clock of the engine and the order of one frame.
#include "engine/Director.h"

#include "engine/Renderer.h"
#include "engine/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Drives the game one step at a time: tasks handed over through runOnGameThread, queued input,
// actions, the scheduler, then drawing and the after-frame tasks. Input and tasks wait in queues
// until a step takes them, and stay there while animating_ is false. With lazy drawing a step only
// marks a frame as pending, and drawPendingFrame draws it later, once however many steps went by.
// Resetting empties this shared state and restores the default settings.
Director& Director::instance() {
    // Never destroyed: nodes held by process-wide singletons reach it until the very end.
    static Director* director = new Director();
    return *director;
}

void Director::reset() {
    Director& d = instance();
    d.input_.clear();
    {
        const std::lock_guard<std::mutex> lock(d.handedMutex_);
        d.handed_.clear();
    }
    d.afterFrame_.clear();
    d.events_.removeAllEventListeners();
    // The scene is detached before onExit, so code run from there finds no current scene. This
    // reference is let go before the actions and the scheduler are cleared, so whatever the
    // teardown adds to them is dropped too.
    RefPtr<Scene> old = std::move(d.scene_);
    d.scene_ = nullptr;
    if (old && old->isRunning())
        old->onExit();
    old = nullptr;
    d.actions_.clear();
    d.scheduler_.clear();
    d.purgeCachedData();
    // A game started again starts with no picture of the last one kept.
    TextureCache::instance().clear();
    d.winSize_ = {1024, 680};
    d.designSize_ = {};
    d.pickPictureDensity();
    d.interval_ = 1.0 / 60.0;
    d.animating_ = true;
    d.totalTime_ = 0.0;
    d.frames_ = 0;
    d.renderer_ = nullptr;
    d.lazyDrawing_ = false;
    d.framePending_ = false;
}

void Director::setWinSize(Size s) {
    winSize_ = s;
    pickPictureDensity();
}

void Director::setDesignSize(Size s) {
    designSize_ = s;
    pickPictureDensity();
}

void Director::pickPictureDensity() {
    const bool known = designSize_.width > 0 && designSize_.height > 0;
    // The tighter side decides: a 1024 by 680 window over a 512 by 680 design gives ratios 2 and
    // 1, so fit is 1. An unset design size also gives 1.
    const float fit =
        known ? std::min(winSize_.width / designSize_.width, winSize_.height / designSize_.height) : 1.0f;
    TextureCache::instance().setDensity(pictureDensityFor(fit));
}

void Director::runWithScene(Scene* scene) {
    if (scene_ && scene_->isRunning())
        scene_->onExit();
    scene_ = scene;
    if (scene_)
        scene_->onEnter();
}

void Director::queueTouch(TouchPhase phase, int id, Vec2 location) {
    input_.push_back({false, phase, id, location, KeyCode::None, false});
}

void Director::queueKey(KeyCode code, bool pressed) {
    input_.push_back({true, TouchPhase::Began, 0, {}, code, pressed});
}

void Director::dispatchQueuedInput() {
    // Handlers may queue more input while this loop runs; it lands in the emptied input_ and waits
    // for the next step.
    auto queued = std::move(input_);
    input_.clear();
    for (const auto& in : queued) {
        if (in.isKey)
            events_.dispatchKey(in.key, in.pressed);
        else
            events_.dispatchTouch(in.phase, in.id, in.location);
    }
}

void Director::step(double dt) {
    if (!animating_)
        return;
    gameThread_.store(std::this_thread::get_id());
    totalTime_ += dt;
    ++frames_;
    runHandedTasks();
    dispatchQueuedInput();
    actions_.update(dt);
    scheduler_.update(dt);
    if (lazyDrawing_)
        framePending_ = true;
    else
        drawFrame();
    auto tasks = std::move(afterFrame_);
    afterFrame_.clear();
    for (auto& task : tasks)
        task();
}

void Director::runOnGameThread(std::function<void()> task) {
    const std::lock_guard<std::mutex> lock(handedMutex_);
    handed_.push_back(std::move(task));
}

void Director::runHandedTasks() {
    std::vector<std::function<void()>> tasks;
    {
        // The lock covers only the swap, so a running task can call runOnGameThread without
        // deadlock; what it hands over runs in the next step.
        const std::lock_guard<std::mutex> lock(handedMutex_);
        tasks.swap(handed_);
    }
    for (auto& task : tasks)
        task();
}

void Director::advance(double seconds) {
    // Rounded to whole frames: at 1/60 s, 0.04 s is 2.4 frames, so 2 steps run and the rest is
    // dropped.
    const long frames = std::lround(seconds / interval_);
    for (long i = 0; i < frames; ++i)
        step(interval_);
}

void Director::drawPendingFrame() {
    if (!framePending_)
        return;
    framePending_ = false;
    drawFrame();
}

void Director::drawFrame() {
    if (!renderer_ || !scene_)
        return;
    renderer_->beginFrame();
    scene_->visit(*renderer_, AffineTransform::identity(), 1.0f);
    renderer_->endFrame();
}

void Director::purgeCachedData() {
    // The texture cache keeps every picture ever loaded until it is purged; without this a
    // long session holds the decoded pictures of every screen it has shown.
    TextureCache::instance().purgeUnused();
}

void Director::runAfterFrame(std::function<void()> task) {
    afterFrame_.push_back(std::move(task));
}

} // namespace engine
