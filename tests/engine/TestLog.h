// LogCapture: collects the log lines written while it lives, so a test can check that a fault
// is reported once and names what is wrong. lines() has them as written ("tag: message");
// entries() and messages() have the message alone, for tests that look at levels.
#pragma once

#include "engine/Log.h"

#include <string>
#include <string_view>
#include <vector>

class LogCapture {
public:
    struct Entry {
        engine::LogLevel level;
        std::string text;
    };

    LogCapture() {
        clear();
        engine::forgetReportedErrors();
        engine::setLogSink(capture);
    }
    ~LogCapture() { engine::setLogSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_(); }
    const std::vector<Entry>& entries() const { return entries_(); }
    // The messages at `least` or a graver level, in order.
    std::vector<std::string> messages(engine::LogLevel least = engine::LogLevel::Info) const {
        std::vector<std::string> out;
        for (const Entry& e : entries_())
            if (e.level >= least)
                out.push_back(e.text);
        return out;
    }
    // Starts afresh; lines already written once by logOnce stay unrepeated.
    void clear() {
        lines_().clear();
        entries_().clear();
    }

private:
    static std::vector<std::string>& lines_() {
        static std::vector<std::string> lines;
        return lines;
    }
    static std::vector<Entry>& entries_() {
        static std::vector<Entry> entries;
        return entries;
    }
    static void capture(engine::LogLevel level, std::string_view tag, std::string_view message) {
        lines_().push_back(std::string(tag) + ": " + std::string(message));
        entries_().push_back({level, std::string(message)});
    }
};
