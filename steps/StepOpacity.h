// StepOpacity: opacity as state in the care steps' layouts. A place that waits for something
// (a mouth, a tool's resting place) is at kOpacityEmpty: invisible, yet hit tests still find
// it. A part that is shown is at kOpacityShown; one that has been used up stays in sight at
// kOpacityUsed, so the next touch passes it over.
#pragma once

inline constexpr unsigned char kOpacityEmpty = 1;
inline constexpr unsigned char kOpacityUsed = 254;
inline constexpr unsigned char kOpacityShown = 255;
