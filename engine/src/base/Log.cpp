// Log lines go to standard error unless a test has installed its own sink.
#include "engine/Log.h"

#include <cstdio>
#include <string>
#include <unordered_set>

namespace engine {

namespace {
LogSink currentSink = nullptr;

// Far more distinct faults than a pack holds; past it lines are still written, never stored, so
// a stream of distinct faults cannot grow the set without end.
constexpr size_t kMaxRemembered = 4096;

std::unordered_set<std::string>& reported() {
    static auto& lines = *new std::unordered_set<std::string>();
    return lines;
}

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

std::string oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        }
    }
    return out;
}

void log(LogLevel level, std::string_view tag, std::string_view message) {
    const std::string line = oneLine(message);
    if (currentSink) {
        currentSink(level, tag, line);
        return;
    }
    std::fprintf(stderr, "[%.*s] %s: %s\n", static_cast<int>(tag.size()), tag.data(), levelName(level),
                 line.c_str());
}

bool logOnce(LogLevel level, std::string_view tag, std::string_view message) {
    std::string line(levelName(level));
    line.append(" ").append(tag).append(": ").append(message);
    auto& lines = reported();
    if (lines.count(line))
        return false;
    if (lines.size() < kMaxRemembered)
        lines.insert(std::move(line));
    log(level, tag, message);
    return true;
}

void forgetReportedErrors() {
    reported().clear();
}

void setLogSink(LogSink sink) {
    currentSink = sink;
}

} // namespace engine
