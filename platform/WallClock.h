// WallClock: the time of day, the one reading of the real clock the game makes (the bottle
// game measures with it how long a finger was held). Tests fix it to a time of their choice
// so that a run does not depend on how fast it goes.
// Depends on: the C library's gettimeofday.
#pragma once

#include <cstdint>

class WallClock {
public:
    struct Time {
        std::int64_t seconds = 0;
        std::int64_t microseconds = 0;
    };

    // The time of day, or the fixed time while one is set.
    static Time now();
    // From now on now() answers `time`, until clear().
    static void set(Time time);
    // Back to the time of day.
    static void clear();
    // Whole milliseconds from `from` to `to` (the microsecond difference divided by 1000).
    static std::int64_t millisecondsBetween(Time from, Time to);
};
