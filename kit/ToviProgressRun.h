// ToviProgressRun: one run of a care step's progress bar, the frame "jindutiao" with its
// widget "LoadingBar". The first rub grows the frame in 0.5 s and nothing fades until it has;
// each later rub moves the node's opacity by 5 toward its target (0 or 255) while the bar
// shows the caller's own count; when the node reaches its target the bar shows 100 %, the
// frame waits 0.2 s and shrinks, and the next rub starts a new run.
// Depends on: ProgressBar, ToviEffectManager (the finishing sparkles).
#pragma once

#include <engine/Node.h>
#include <engine/ProgressBar.h>

#include <memory>

class ToviProgressRun {
public:
    // With `fullCountCompletes` a count of 100 also ends the run and puts the node at its target.
    explicit ToviProgressRun(bool fullCountCompletes) : fullCountCompletes_(fullCountCompletes) {}

    // One rub on `node` with the bar in `frame`; true when the node already was at the target
    // or the run has just completed.
    bool onRub(engine::Node* frame, engine::Node* node, int target, int count);

    // The widget while a run is active, else null.
    engine::ProgressBar* getBar() const { return bar_.get(); }
    // The frame has finished growing: rubs count.
    bool getReady() const { return *ready_; }

private:
    void grow(engine::Node* frame);
    void complete(engine::Node* frame, engine::Node* node, int target);

    bool fullCountCompletes_;
    engine::WeakRef<engine::ProgressBar> bar_;
    // Shared with the frame's growth call-back, which may outlive the run's owner.
    std::shared_ptr<bool> ready_ = std::make_shared<bool>(false);
};
