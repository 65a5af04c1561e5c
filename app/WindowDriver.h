// WindowDriver: plays in an SDL2 window in real time. Frames of 1/60 s at 60 per second; the
// left mouse button is touch 0 and each finger of a touch screen a touch of its own (window
// coordinates turned y-up); Escape and the Android back key are the back key released; focus
// lost / gained send the app to the background and back; closing the window quits.
#pragma once

#include "GameHost.h"

#include <memory>

namespace tovi {

// Returns the exit status: 0 after the window was closed, 1 when SDL cannot open it.
int runWindow(const DriverOptions& options, std::unique_ptr<GameHost> host);

} // namespace tovi
