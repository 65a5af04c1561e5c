// TouchCases: how a step view picks the handler of a touch: a small table of cases keyed by
// the name of what is touched or dragged, one handler (a member function) a case.
#pragma once

#include <cstddef>
#include <string_view>

template <class Handler> struct TouchCase {
    std::string_view key;
    Handler handler;
};

// The handler of the case keyed `key`; null when no case has that key.
template <class Handler, std::size_t N>
constexpr Handler handlerFor(const TouchCase<Handler> (&cases)[N], std::string_view key) {
    for (const TouchCase<Handler>& c : cases)
        if (c.key == key)
            return c.handler;
    return nullptr;
}
