// GameInput: the one way input reaches the game, from the window's events and from a script's
// lines alike. Touches and the back key queue for the next frame; the app's switches to the
// background and back, and the reports of the Java side, act at once, between frames. When a
// recorder is set, each one is written down with the frame it arrives in.
// Depends on: the director (input queue, frame loop), GameHost, InputRecorder.
#pragma once

#include "engine/EventDispatcher.h"
#include "engine/Math.h"

#include <string_view>

namespace tovi {

class GameHost;
class InputRecorder;

class GameInput {
public:
    explicit GameInput(GameHost& host) : host_(host) {}

    // Null: nothing is recorded. The recorder must outlive the input or be unset first.
    void setRecorder(InputRecorder* recorder) { recorder_ = recorder; }

    void touch(engine::TouchPhase phase, int id, engine::Vec2 at);
    // The back key, released.
    void backKey();
    // The frame loop stops, then the game is told.
    void background();
    // The game is told, then the frame loop starts.
    void foreground();
    // The Java side calls that native callback; false (nothing recorded) when the host knows
    // no such callback.
    bool java(std::string_view name);

private:
    GameHost& host_;
    InputRecorder* recorder_ = nullptr;
};

} // namespace tovi
