// WallClock: the time of day, the one reading of the real clock the game makes (the bottle
// game measures with it how long a finger was held). Where it comes from is a seam: in the
// window it is the C library's time of day; a headless run reads the engine clock instead, so
// that a held touch lasts as many frames as the script says, on any machine, every run. Tests
// may install a source of their own.
// Depends on: the C library's gettimeofday, the engine's Director (its total time).
#pragma once

#include <cstdint>
#include <functional>

class WallClock {
public:
    struct Time {
        std::int64_t seconds = 0;
        std::int64_t microseconds = 0;
    };
    using Source = std::function<Time()>;

    // The time from the installed source (the time of day until another one is installed).
    static Time now();
    // Installs the source that now() reads; an empty one puts the time of day back.
    static void setSource(Source source);

    // The C library's time of day.
    static Time timeOfDay();
    // The engine's total frame time, counted from 0 (whole microseconds, rounded).
    static Time engineClock();

    // Whole milliseconds from `from` to `to` (the microsecond difference divided by 1000).
    static std::int64_t millisecondsBetween(Time from, Time to);
};
