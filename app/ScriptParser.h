// ScriptParser: one line of the script language into a ScriptCommand. Blank lines and lines
// starting with # are no command. The blocks (`if` and `repeat` up to their `end`) are put
// together by ScriptRunner::parse. docs/script-language.md is the reference of every form.
#pragma once

#include "Expectation.h"
#include "NodePath.h"
#include "StatePath.h"

#include "engine/EventDispatcher.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovi {

struct ScriptCommand {
    enum class Kind {
        Wait,       // seconds
        Touch,      // phase, points[0], touchId
        Tap,        // points[0]
        Drag,       // points[0..1], steps, seconds
        Moves,      // points[0..1], steps, seconds
        KeyBack,    //
        Background, //
        Foreground, //
        Java,       // text: the callback
        State,      //
        Dump,       // path
        Expect,     // path + field, or statePath; expectation
        Screenshot, // text: the file
        Log,        // text
        If,         // path + field, or statePath; expectation; body: the lines up to `end`
        Repeat,     // steps: the count; body: the lines up to `end`
        End,        // closes the innermost block (only while parsing)
        Step,       // text: the name of the part of the play that the next lines do
        At,         // frame; body: the one event (Touch, KeyBack, Background, Foreground, Java)
        Frame,      // frame
        Options,    // words: the starting options, as on the command line
        Restart,    //
    };

    static constexpr int kDefaultDragSteps = 20;
    static constexpr double kDefaultDragSeconds = 0.5;
    // One command runs at most an hour of game time (216,000 frames), or as many moves.
    static constexpr double kMaxSeconds = 3600.0;
    static constexpr int kMaxSteps = 216000;

    int line = 0;
    Kind kind = Kind::Wait;
    engine::TouchPhase phase = engine::TouchPhase::Began;
    std::vector<ScriptPoint> points;
    int touchId = 0;
    int steps = 0;
    // Wait: the time; Drag: the time of the moves; Moves: the time, or none for a frame a move.
    std::optional<double> seconds;
    std::string text;
    std::optional<NodePath> path;
    std::string field;
    std::optional<StatePath> statePath;
    std::optional<Expectation> expectation;
    // At: the frame the event arrives in; Frame: the frame to run up to (counted from launch).
    long long frame = 0;
    std::vector<ScriptCommand> body;
    std::vector<std::string> words;

    // The commands that send one event to the game (and run a frame after it, outside `at`).
    bool isEvent() const {
        return kind == Kind::Touch || kind == Kind::KeyBack || kind == Kind::Background ||
               kind == Kind::Foreground || kind == Kind::Java;
    }
    // The commands whose lines up to `end` form their body.
    bool opensBlock() const { return kind == Kind::If || kind == Kind::Repeat; }
};

// The command of that line, or none for a blank line or a comment. Throws ScriptError
// (malformed) with the reason; the caller adds the line number.
std::optional<ScriptCommand> parseScriptLine(std::string_view line, int lineNumber);

} // namespace tovi
