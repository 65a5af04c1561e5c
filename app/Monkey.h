// Monkey: the headless driver's random player (`--monkey N --seed S`). It plays N events drawn
// from its own generator seeded with S, each aimed at what is on the screen at that moment:
// taps inside the named nodes that are shown (those of an open dialog first), drags from one
// such node to another (picking tools up and dropping their copies), a second finger while the
// first is down, taps anywhere, the back key, the app going to the background and back, the two
// reward-video reports, waits, and now and then the host's walk back to its hub screen so that
// every screen is reached. Every event is a line of the script language run by the script
// runner, so the game sees exactly what a script would send; the game's own generator is never
// seeded, so the same N and S replay the same run, event for event.
// Depends on: GameHost, ScriptRunner, the director (the running scene, the window size).
#pragma once

#include "GameHost.h"
#include "ScriptRunner.h"

#include "engine/Math.h"

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace tovi {

class Monkey {
public:
    Monkey(GameHost& host, ScriptRunner& runner, uint64_t seed);

    // Plays `events` events, then prints one JSON line on `out` (the seed, the count of each
    // kind of event, the frames run, the screens seen: the same for the same seed) and one line
    // on `err` with the peak resident memory of each tenth of the run (MemoryPeaks; and, in a
    // long run, a line on `err` every 100,000 events). Throws
    // ScriptError when an event cannot run (a fault of the monkey, not of the game).
    void run(long events, std::ostream& out, std::ostream& err);

private:
    enum class Kind {
        Tap,
        TapAnywhere,
        Drag,
        SecondFinger,
        Back,
        Background,
        RewardSuccess,
        RewardClose,
        Wait,
        Walk
    };
    static constexpr size_t kKinds = 10;

    uint64_t next();
    // A number in [0, 1).
    double unit();
    // A whole number in [0, n).
    int below(int n);
    Kind pick();

    // The named, shown nodes with an area whose centre lies on the window: an open dialog's
    // when there is one (most of the time), else the whole scene's.
    std::vector<engine::Node*> targets();
    engine::Vec2 inside(const engine::Node& node);
    engine::Vec2 anywhere();
    engine::Vec2 somewhere();
    void play(Kind kind);
    void line(const std::string& text);
    void noteScreen();
    void forgetRecords();

    GameHost& host_;
    ScriptRunner& runner_;
    uint64_t state_;
    uint64_t seed_;
    std::array<long, kKinds> counts_{};
    std::vector<std::string> screens_;
};

} // namespace tovi
