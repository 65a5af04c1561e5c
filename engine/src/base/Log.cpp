// Log lines go to standard error unless a test has installed its own sink.
#include "engine/Log.h"

#include <cstdio>
#include <string>

namespace engine {

namespace {
LogSink currentSink = nullptr;

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}
} // namespace

void log(LogLevel level, std::string_view tag, std::string_view message) {
    if (currentSink) {
        currentSink(level, tag, message);
        return;
    }
    std::fprintf(stderr, "[%.*s] %s: %.*s\n", static_cast<int>(tag.size()), tag.data(), levelName(level),
                 static_cast<int>(message.size()), message.data());
}

void setLogSink(LogSink sink) {
    currentSink = sink;
}

} // namespace engine
