// Log: one line per message on standard error, tagged with the module that speaks.
#pragma once

#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

void log(LogLevel level, std::string_view tag, std::string_view message);
inline void logError(std::string_view tag, std::string_view message) {
    log(LogLevel::Error, tag, message);
}
inline void logWarning(std::string_view tag, std::string_view message) {
    log(LogLevel::Warning, tag, message);
}
inline void logInfo(std::string_view tag, std::string_view message) {
    log(LogLevel::Info, tag, message);
}

// A line that is not repeated: a fault of an asset (a broken layout, a picture that does not
// decode) is reported the first time it is met, not at every load. Returns false when the same
// line was already written.
bool logOnce(LogLevel level, std::string_view tag, std::string_view message);
inline bool logErrorOnce(std::string_view tag, std::string_view message) {
    return logOnce(LogLevel::Error, tag, message);
}
// Forgets the lines logOnce has written (tests start afresh).
void forgetReportedErrors();

// Tests capture the log to check that an error is reported once and clearly.
using LogSink = void (*)(LogLevel, std::string_view tag, std::string_view message);
void setLogSink(LogSink sink);

} // namespace engine
