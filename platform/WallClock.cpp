// WallClock: the installed source of the time of day.
#include "platform/WallClock.h"

#include <engine/Director.h>

#include <sys/time.h>

#include <cmath>

namespace {
WallClock::Source& installed() {
    static WallClock::Source source;
    return source;
}
} // namespace

WallClock::Time WallClock::now() {
    return installed() ? installed()() : timeOfDay();
}

void WallClock::setSource(Source source) {
    installed() = std::move(source);
}

WallClock::Time WallClock::timeOfDay() {
    timeval tv{};
    ::gettimeofday(&tv, nullptr);
    return {static_cast<std::int64_t>(tv.tv_sec), static_cast<std::int64_t>(tv.tv_usec)};
}

WallClock::Time WallClock::engineClock() {
    // Rounded, so that 30 frames of 1/60 s are 500000 µs whatever the float sum's last bit.
    const std::int64_t micros = std::llround(engine::Director::instance().getTotalTime() * 1e6);
    return {micros / 1000000, micros % 1000000};
}

std::int64_t WallClock::millisecondsBetween(Time from, Time to) {
    const std::int64_t micros = (to.seconds - from.seconds) * 1000000 + (to.microseconds - from.microseconds);
    return micros / 1000;
}
