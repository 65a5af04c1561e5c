// WallClock: gettimeofday, or the time a test has fixed.
#include "platform/WallClock.h"

#include <sys/time.h>

#include <optional>

namespace {
std::optional<WallClock::Time>& fixedTime() {
    static std::optional<WallClock::Time> fixed;
    return fixed;
}
} // namespace

WallClock::Time WallClock::now() {
    if (fixedTime())
        return *fixedTime();
    timeval tv{};
    ::gettimeofday(&tv, nullptr);
    return {static_cast<std::int64_t>(tv.tv_sec), static_cast<std::int64_t>(tv.tv_usec)};
}

void WallClock::set(Time time) {
    fixedTime() = time;
}

void WallClock::clear() {
    fixedTime().reset();
}

std::int64_t WallClock::millisecondsBetween(Time from, Time to) {
    const std::int64_t micros = (to.seconds - from.seconds) * 1000000 + (to.microseconds - from.microseconds);
    return micros / 1000;
}
