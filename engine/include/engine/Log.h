// Log: one line per message on standard error, tagged with the module that speaks; a message
// that holds a line break or another control character is written with it escaped.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The text on one line: control characters (line breaks, tabs, terminal escapes, NUL) are
// written as \n, \r, \t or \xHH. Whatever a line echoes (a file name, an option's value, a
// layout's text) goes through it, so that a report is always one line.
std::string oneLine(std::string_view text);

// How grave a line is; levels compare in this order.
enum class LogLevel { Info, Warning, Error };

// Writes "[tag] level: message" as one line on standard error, or hands it to the sink that is
// set; the message goes through oneLine() first.
void log(LogLevel level, std::string_view tag, std::string_view message);
// log() at that level.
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
// logOnce() at the error level.
inline bool logErrorOnce(std::string_view tag, std::string_view message) {
    return logOnce(LogLevel::Error, tag, message);
}
// Forgets the lines logOnce has written (tests start afresh).
void forgetReportedErrors();

// Tests capture the log to check that an error is reported once and clearly.
using LogSink = void (*)(LogLevel, std::string_view tag, std::string_view message);
// Sends every line to `sink` instead of standard error; null writes to standard error again.
void setLogSink(LogSink sink);

} // namespace engine
