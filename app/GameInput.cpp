// GameInput: each kind of input, recorded and then handed to the game.
#include "GameInput.h"

#include "GameHost.h"
#include "InputRecorder.h"

#include "engine/Director.h"

namespace tovi {

// With a recorder set, an input is written down before it acts, so its line carries the frame
// count from before the game reacts; java() alone acts first.
void GameInput::touch(engine::TouchPhase phase, int id, engine::Vec2 at) {
    if (recorder_)
        recorder_->touch(phase, id, at);
    engine::Director::instance().queueTouch(phase, id, at);
}

void GameInput::backKey() {
    if (recorder_)
        recorder_->line("key back");
    engine::Director::instance().queueKey(engine::KeyCode::Back, false);
}

void GameInput::background() {
    if (recorder_)
        recorder_->line("background");
    engine::Director::instance().stopAnimation();
    host_.enterBackground();
}

void GameInput::foreground() {
    if (recorder_)
        recorder_->line("foreground");
    // The reverse of background(): the host is back in the foreground before the frame loop starts
    // again.
    host_.enterForeground();
    engine::Director::instance().startAnimation();
}

bool GameInput::java(std::string_view name) {
    // A name the host does not know leaves no line for a replay to trip over.
    if (!host_.javaCallback(name))
        return false;
    if (recorder_)
        recorder_->line("java " + std::string(name));
    return true;
}

} // namespace tovi
