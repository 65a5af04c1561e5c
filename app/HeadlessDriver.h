// HeadlessDriver: runs the host without a display on the engine clock: a renderer drawing
// off-screen (the software renderer, or GL ES on EGL's surfaceless platform with
// --renderer gles), the recording audio backend, frames of 1/60 s. Then one of: the script
// (--script), S seconds and the state line (--seconds, default 0), the monkey (--monkey), or
// the host's autoplay script (--autoplay DIR, its screenshots written into DIR). A script's
// `options` lines are applied before the game starts; its `restart` line ends this run and
// hands the rest of the script to a new run of the program.
// HeadlessSession is the same set-up for in-process use (the game's test fixtures): it boots
// the host and offers the script runner, one line at a time.
#pragma once

#include "GameHost.h"
#include "ScriptRunner.h"

#include <functional>
#include <memory>
#include <ostream>

namespace engine {
class Renderer;
}

namespace tovi {

// The engine-wide set-up shared by both drivers: window size, frame interval, asset root and
// the writable data directory (the settings store reopens under it).
void setUpEngine(const DriverOptions& options);

class HeadlessSession {
public:
    // Sets the engine up, configures and launches the host; no frame has run on return.
    HeadlessSession(const DriverOptions& options, std::unique_ptr<GameHost> host, std::ostream& out,
                    std::ostream& err);
    // Tears the scene down, then the host, then the renderer (no texture outlives its upload's
    // owner), and puts the silent audio backend back.
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    GameHost& host() { return *host_; }
    ScriptRunner& runner() { return runner_; }
    // Null when the renderer could not be made (reported once).
    engine::Renderer* renderer() const { return renderer_.get(); }

private:
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<GameHost> host_;
    ScriptRunner runner_;
};

// Starts the program again with the same options, to run the script from `line` on; returns
// only when it cannot (the exit status then).
using Restart = std::function<int(int line)>;

// Returns the exit status: 0 when everything ran, 1 when an expect failed, 2 when the script is
// malformed, a path does not resolve, or the host has no autoplay. After a `restart` line it
// tears the game down and returns what `restart` returns.
int runHeadless(const DriverOptions& options, std::unique_ptr<GameHost> host, std::ostream& out,
                std::ostream& err, const Restart& restart = {});

} // namespace tovi
