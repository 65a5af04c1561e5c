// ScriptParser: the grammar of each command.
#include "ScriptParser.h"

#include "CommandLine.h"
#include "NodeDump.h"
#include "ScriptError.h"
#include "ScriptToken.h"

#include <cmath>
#include <limits>

namespace tovi {

namespace {

using Kind = ScriptCommand::Kind;

// The result is a view into the caller's text and lives no longer than that. Taking off \r lets
// scripts with Windows line ends parse alike.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

double seconds(const ScriptToken& t, const char* what) {
    auto n = t.quoted ? std::nullopt : parseNumber(t.text);
    // The range test is written as a negation so that NaN, for which both comparisons are false,
    // is refused. Infinity fails the upper bound. A number in quotes counts as text and is refused
    // too.
    if (!n || !(*n >= 0 && *n <= ScriptCommand::kMaxSeconds))
        throw ScriptError(std::string("bad ") + what + " \"" + t.text + "\": expected seconds from 0 to " +
                          std::to_string(static_cast<int>(ScriptCommand::kMaxSeconds)));
    return *n;
}

// Both bounds are inclusive. As in seconds(), a quoted number is refused.
int whole(const ScriptToken& t, const char* what, int least, int most) {
    auto n = t.quoted ? std::nullopt : parseInteger(t.text);
    if (!n || *n < least || *n > most)
        throw ScriptError(std::string("bad ") + what + " \"" + t.text + "\": expected a whole number from " +
                          std::to_string(least) + " to " + std::to_string(most));
    return *n;
}

// `w` includes the command name, so the bounds count the words after it. It must not be empty, or
// size() - 1 would wrap round to a huge number. Callers run this before they read w[1] and beyond.
void arity(const std::vector<ScriptToken>& w, size_t least, size_t most, const char* form) {
    if (w.size() - 1 < least || w.size() - 1 > most)
        throw ScriptError(std::string("expected ") + form);
}

// None for any other word, which sends parseScriptLine on to its remaining command names.
std::optional<engine::TouchPhase> touchPhase(std::string_view name) {
    if (name == "down")
        return engine::TouchPhase::Began;
    if (name == "move")
        return engine::TouchPhase::Moved;
    if (name == "up")
        return engine::TouchPhase::Ended;
    if (name == "cancel")
        return engine::TouchPhase::Cancelled;
    return std::nullopt;
}

// The test of `expect` and `if`: `PATH FIELD TEST` or `state.FIELD TEST`, from word `first` on.
void parseTest(const std::vector<ScriptToken>& w, size_t first, ScriptCommand& c) {
    if (w.size() <= first)
        throw ScriptError("expected PATH FIELD OP VALUE or state.FIELD OP VALUE");
    const std::string& target = w[first].text;
    size_t rest = first + 1;
    // A colon marks a node path, so a target such as `state.x:y` goes to NodePath even though it
    // begins with "state.". The 6 below is the length of that prefix.
    if (target.rfind("state.", 0) == 0 && target.find(':') == std::string::npos) {
        c.statePath = StatePath::parse(std::string_view(target).substr(6));
    } else {
        c.path = NodePath::parse(target);
        if (w.size() <= rest)
            throw ScriptError("expected a field after the path");
        c.field = w[rest].text;
        // Checking the name here makes a misspelt field fail while the script is parsed, not when
        // the line is reached.
        if (!isNodeField(c.field))
            throw ScriptError("unknown field \"" + c.field + "\" (a dump field, children or exists)");
        ++rest;
    }
    // The test starts one word later in the path form, because of the field. For `expect` and
    // `if`, where `first` is 1, that is w[3] after a path and w[2] after state.FIELD.
    c.expectation = Expectation::parse(std::span<const ScriptToken>(w).subspan(rest));
}

// Frames are stored as long long, but a script can't name one beyond the range of int.
long long frameNumber(const ScriptToken& t, int least) {
    return whole(t, "frame number", least, std::numeric_limits<int>::max());
}

// `at N EVENT`: the event line is what follows the frame number.
void parseAt(std::string_view body, const std::vector<ScriptToken>& w, int lineNumber, ScriptCommand& c) {
    if (w.size() < 3)
        throw ScriptError("expected at FRAME EVENT");
    c.frame = frameNumber(w[1], 1);
    // The event is cut from the raw line, not put together from the words, so its quoting reaches
    // the inner parse unchanged. `at 120 key back` becomes "120 key back", and the next line drops
    // the number to leave "key back".
    std::string_view rest = trim(body.substr(2));
    rest = trim(rest.substr(rest.find_first_of(" \t")));
    // The inner call checks the event's own grammar first, so its errors come before the one
    // below. It accepts every command, hence the isEvent() test: `tap`, `wait` or a second `at`
    // parse well but are refused here, and so is a comment.
    std::optional<ScriptCommand> event = parseScriptLine(rest, lineNumber);
    if (!event || !event->isEvent())
        throw ScriptError("at FRAME takes an event: down, move, up, cancel, key back, background, "
                          "foreground or java");
    c.body.push_back(std::move(*event));
}

} // namespace

// Picks the command by its first word, then checks the word count before it reads the arguments,
// and fills just the fields which that kind uses. For `if` and `repeat` the body stays empty here.
std::optional<ScriptCommand> parseScriptLine(std::string_view line, int lineNumber) {
    const std::string_view body = trim(line);
    if (body.empty() || body.front() == '#')
        return std::nullopt;

    ScriptCommand c;
    c.line = lineNumber;
    const auto space = body.find_first_of(" \t");
    const std::string_view name = body.substr(0, space);

    // `log` and `step` keep the rest of the line as it is written.
    if (name == "log" || name == "step") {
        c.kind = name == "log" ? Kind::Log : Kind::Step;
        c.text = space == std::string_view::npos ? "" : std::string(trim(body.substr(space)));
        // `log` without text is allowed, but a step has to have a name.
        if (c.kind == Kind::Step && c.text.empty())
            throw ScriptError("expected step NAME");
        return c;
    }

    // Splitting into words comes after `log` and `step` have returned, so their free text never
    // has to satisfy the tokenizer.
    const std::vector<ScriptToken> w = tokenize(body);
    if (auto phase = touchPhase(name)) {
        arity(w, 1, 2, "P [ID]");
        c.kind = Kind::Touch;
        c.phase = *phase;
        c.points.push_back(ScriptPoint::parse(w[1].text));
        // Without a third word touchId stays 0, so a lone finger needs no number.
        if (w.size() == 3)
            c.touchId = whole(w[2], "touch id", 0, std::numeric_limits<int>::max());
    } else if (name == "wait") {
        arity(w, 1, 1, "wait S");
        c.kind = Kind::Wait;
        c.seconds = seconds(w[1], "time");
    } else if (name == "tap") {
        arity(w, 1, 1, "tap P");
        c.kind = Kind::Tap;
        c.points.push_back(ScriptPoint::parse(w[1].text));
    } else if (name == "drag") {
        arity(w, 2, 4, "drag P1 P2 [STEPS] [SECONDS]");
        c.kind = Kind::Drag;
        c.points.push_back(ScriptPoint::parse(w[1].text));
        c.points.push_back(ScriptPoint::parse(w[2].text));
        // The optional words go by position, so a time can be given only together with a step
        // count. `drag A B 10` makes 10 steps in the default half second.
        c.steps = w.size() > 3 ? whole(w[3], "step count", 1, ScriptCommand::kMaxSteps)
                               : ScriptCommand::kDefaultDragSteps;
        c.seconds = w.size() > 4 ? seconds(w[4], "time") : ScriptCommand::kDefaultDragSeconds;
    } else if (name == "moves") {
        arity(w, 3, 4, "moves P1 P2 N [SECONDS]");
        c.kind = Kind::Moves;
        c.points.push_back(ScriptPoint::parse(w[1].text));
        c.points.push_back(ScriptPoint::parse(w[2].text));
        c.steps = whole(w[3], "move count", 1, ScriptCommand::kMaxSteps);
        // When the time is left out, `seconds` stays empty instead of taking a default as `drag`
        // does. The empty value is what tells the two ways of pacing apart.
        if (w.size() > 4)
            c.seconds = seconds(w[4], "time");
    } else if (name == "key") {
        arity(w, 1, 1, "key back");
        if (w[1].text != "back")
            throw ScriptError("unknown key \"" + w[1].text + "\" (only back)");
        c.kind = Kind::KeyBack;
    } else if (name == "background" || name == "foreground" || name == "state") {
        arity(w, 0, 0, "no arguments");
        c.kind = name == "state" ? Kind::State : name == "background" ? Kind::Background : Kind::Foreground;
    } else if (name == "java") {
        arity(w, 1, 1, "java NAME");
        c.kind = Kind::Java;
        // Any name is accepted here; this parser has no list of callbacks to check it against.
        c.text = w[1].text;
    } else if (name == "dump") {
        arity(w, 1, 1, "dump PATH");
        c.kind = Kind::Dump;
        c.path = NodePath::parse(w[1].text);
    } else if (name == "screenshot") {
        arity(w, 1, 1, "screenshot FILE");
        c.kind = Kind::Screenshot;
        c.text = w[1].text;
    } else if (name == "expect") {
        c.kind = Kind::Expect;
        parseTest(w, 1, c);
    } else if (name == "if") {
        c.kind = Kind::If;
        parseTest(w, 1, c);
    } else if (name == "repeat") {
        arity(w, 1, 1, "repeat N");
        c.kind = Kind::Repeat;
        // A count of 0 is refused, so `repeat` can't be used to switch a block off.
        c.steps = whole(w[1], "repeat count", 1, ScriptCommand::kMaxSteps);
    } else if (name == "end" || name == "restart") {
        arity(w, 0, 0, "no arguments");
        c.kind = name == "end" ? Kind::End : Kind::Restart;
    } else if (name == "at") {
        c.kind = Kind::At;
        parseAt(body, w, lineNumber, c);
    } else if (name == "frame") {
        arity(w, 1, 1, "frame N");
        c.kind = Kind::Frame;
        c.frame = frameNumber(w[1], 0);
    } else if (name == "options") {
        c.kind = Kind::Options;
        for (size_t i = 1; i < w.size(); ++i)
            c.words.push_back(w[i].text);
        // The options are applied to a throwaway object just to find errors while parsing. The
        // command keeps the words themselves, not the result.
        DriverOptions check;
        if (auto problem = applyStartingOptions(c.words, check))
            throw ScriptError(*problem);
    } else {
        throw ScriptError("unknown command \"" + std::string(name) + "\"");
    }
    return c;
}

} // namespace tovi
