// ScriptError: why a script line cannot run. Thrown by the parser and the resolvers, caught by
// ScriptRunner, which prints it with the line number. Never thrown across the frame loop: the
// runner steps the director only between lines, outside any handler that may throw.
#pragma once

#include <stdexcept>
#include <string>

namespace tovi {

// Exit status of a script run. Restart is none: a `restart` line ended the run, and the script
// goes on in a new run of the program.
enum class ScriptStatus : int { Ok = 0, ExpectFailed = 1, Malformed = 2, Restart = 3 };

class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(std::string reason, ScriptStatus status = ScriptStatus::Malformed)
        : std::runtime_error(std::move(reason)), status_(status) {}
    ScriptStatus status() const { return status_; }

private:
    ScriptStatus status_;
};

} // namespace tovi
