// WindowDriver: plays in an SDL2 window in real time. Frames of 1/60 s at 60 per second; the
// left mouse button is touch 0 and each finger of a touch screen a touch of its own (window
// coordinates turned y-up, and through the scaling of a resized window back to the frame the
// game lays itself out for); Escape and the Android back key are the back key released; focus
// lost / gained send the app to the background and back; closing the window quits, and so does
// the host when the player chose to quit.
#pragma once

#include "GameHost.h"
#include "GameInput.h"

#include "engine/Math.h"

#include <cstdint>
#include <map>
#include <memory>

union SDL_Event;

namespace tovi {

// Turns SDL's events into the engine's input and the host's background / foreground calls.
// The frame keeps the window's size at the start; a window resized since shows it scaled to fit
// (engine::fitFrameInWindow), and touches are mapped back into the frame the same way.
class WindowEvents {
public:
    WindowEvents(int windowWidth, int windowHeight, GameHost& host)
        : frameWidth_(windowWidth), frameHeight_(windowHeight), windowWidth_(windowWidth),
          windowHeight_(windowHeight), input_(host) {}

    // Handles one event; false once the window is to close.
    bool handle(const SDL_Event& event);
    bool inBackground() const { return background_; }
    // What the events become goes to the game through this (a recorder may be set on it).
    GameInput& input() { return input_; }

private:
    int fingerId(std::int64_t finger);
    void setBackground(bool background);
    // A point in window pixels (y down) as a point of the frame (y up).
    engine::Vec2 toFrame(float x, float y) const;

    int frameWidth_;
    int frameHeight_;
    int windowWidth_;
    int windowHeight_;
    GameInput input_;
    std::map<std::int64_t, int> fingers_; // SDL finger → touch id (from 1; 0 is the mouse)
    bool mouseDown_ = false;
    bool background_ = false;
};

// Runs `frames` frames of 1/60 s that the real clock owes and draws only the last: the window
// shows one picture a pass, so frames caught up after a slow one cost their logic alone and
// the game keeps to the real clock on a big window.
void runOwedFrames(int frames);

// Returns the exit status: 0 after the window was closed, 1 when SDL cannot open it.
int runWindow(const DriverOptions& options, std::unique_ptr<GameHost> host);

} // namespace tovi
