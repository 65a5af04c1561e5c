// HeadlessDriver: runs the host without a display on the engine clock: a software renderer
// drawing off-screen, the recording audio backend, frames of 1/60 s. Then one of: the script
// (--script), S seconds and the state line (--seconds, default 0), or the host's autoplay.
#pragma once

#include "GameHost.h"

#include <memory>
#include <ostream>

namespace tovi {

// Returns the exit status: 0 when everything ran, 1 when an expect failed, 2 when the script is
// malformed, a path does not resolve, or the host cannot autoplay.
// The host is destroyed before the renderer, so that no texture outlives its upload's owner.
int runHeadless(const DriverOptions& options, std::unique_ptr<GameHost> host, std::ostream& out,
                std::ostream& err);

// The engine-wide set-up shared by both drivers: window size, frame interval, asset root and
// the writable data directory.
void setUpEngine(const DriverOptions& options);

} // namespace tovi
