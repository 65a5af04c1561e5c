// LogCapture: collects the log lines ("tag: message") written while it lives, so a test can
// check that a fault is reported once and names what is wrong.
#pragma once

#include "engine/Log.h"

#include <string>
#include <string_view>
#include <vector>

class LogCapture {
public:
    LogCapture() {
        lines_().clear();
        engine::forgetReportedErrors();
        engine::setLogSink(capture);
    }
    ~LogCapture() { engine::setLogSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& lines() const { return lines_(); }

private:
    static std::vector<std::string>& lines_() {
        static std::vector<std::string> lines;
        return lines;
    }
    static void capture(engine::LogLevel, std::string_view tag, std::string_view message) {
        lines_().push_back(std::string(tag) + ": " + std::string(message));
    }
};
