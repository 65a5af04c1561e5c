// ScriptRunner: runs a script in the script language against a game host on the engine clock.
// Every line is parsed before the first one runs; then each runs in order. Touch and key
// commands queue their event and run one frame; `wait S` runs round(S × 60) frames of 1/60 s.
// `state`, `dump` and `log` print to `out`; the reason a run stops goes to `err` with its line
// (and the step of the play it was in, after a `step` line).
// Depends on: the director (clock, input queue), GameHost, GameInput, the parser and resolvers.
#pragma once

#include "GameHost.h"
#include "GameInput.h"
#include "ScriptError.h"
#include "ScriptParser.h"

#include "engine/Math.h"

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tovi {

class ScriptRunner {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    // A script is read whole before it runs; no script comes near it (the longest e2e script
    // is 15 KB), and the commands of a larger one would take hundreds of megabytes.
    static constexpr size_t kMaxScriptBytes = size_t{4} << 20;

    // Writes the current frame as a PNG; false with `error` set when it cannot.
    using ScreenshotWriter = std::function<bool(const std::filesystem::path& file, std::string& error)>;

    ScriptRunner(GameHost& host, std::ostream& out, std::ostream& err);

    void setScreenshotWriter(ScreenshotWriter writer) { screenshot_ = std::move(writer); }
    // The folder that a `screenshot` with a relative file name writes into (default: the
    // working directory).
    void setScreenshotFolder(std::filesystem::path folder) { screenshotFolder_ = std::move(folder); }
    // The script's `options` lines were applied before the game started (tovi-care does that);
    // otherwise such a line cannot take effect and is an error.
    void setOptionsApplied(bool applied) { optionsApplied_ = applied; }

    // Parses every line, then runs them in order. Stops at the first line that fails.
    ScriptStatus run(std::string_view script);
    // The same for a file; a file that cannot be read, or is larger than kMaxScriptBytes, is
    // malformed (status 2).
    ScriptStatus runFile(const std::filesystem::path& file);
    // Runs parsed commands in order, leaving out the top-level lines before `fromLine`.
    // Restart: a `restart` line asked for a new run from restartLine() on.
    ScriptStatus runCommands(const std::vector<ScriptCommand>& commands, int fromLine = 1);
    int restartLine() const { return restartLine_; }

    // Parses the whole script; throws ScriptError with "line N: " in front of the reason.
    static std::vector<ScriptCommand> parse(std::string_view script);
    // The text of a script file; throws ScriptError (malformed) when it cannot be read.
    static std::string readFile(const std::filesystem::path& file);
    // The words of the script's `options` lines, in order.
    static std::vector<std::string> startingOptions(const std::vector<ScriptCommand>& commands);
    // Runs one command. Throws ScriptError (without the line number).
    void execute(const ScriptCommand& command);
    // Parses and runs one line (test fixtures: runLine("tap @ui:button")). Throws ScriptError.
    void runLine(std::string_view line);

    // Runs n frames of 1/60 s (each does nothing while the frame loop is stopped).
    void frames(long n);
    // Input goes to the game through this; a recorder set on it writes the run down.
    GameInput& input() { return input_; }
    // The state line: {"time": game time, ...the host's fields}.
    nlohmann::ordered_json stateLine();
    // Prints the state line and tells the host it was reported.
    void printState();

private:
    // Sends an event command's event without running a frame.
    void send(const ScriptCommand& c);
    // Runs frames until `frame` frames have run since the launch.
    void runTo(long long frame);
    bool holds(const ScriptCommand& c);
    void touch(engine::TouchPhase phase, int id, engine::Vec2 at);
    // `count` moves of touch 0 from `from` (exclusive) to `to` (inclusive), over `totalFrames`.
    void moveSeries(engine::Vec2 from, engine::Vec2 to, int count, long totalFrames);
    void expect(const ScriptCommand& c);
    void screenshot(const std::string& file);

    GameHost& host_;
    GameInput input_;
    std::ostream& out_;
    std::ostream& err_;
    ScreenshotWriter screenshot_;
    std::filesystem::path screenshotFolder_;
    bool optionsApplied_ = false;
    int currentLine_ = 0;
    std::string step_;
    int restartLine_ = 0;
};

} // namespace tovi
