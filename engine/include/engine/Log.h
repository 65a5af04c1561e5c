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

// Tests capture the log to check that an error is reported once and clearly.
using LogSink = void (*)(LogLevel, std::string_view tag, std::string_view message);
void setLogSink(LogSink sink);

} // namespace engine
