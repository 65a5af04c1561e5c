// ScriptRunner: the meaning of each command, and the exit status of a run.
#include "ScriptRunner.h"

#include "NodeDump.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

namespace tovi {

using engine::Director;
using engine::TouchPhase;
using engine::Vec2;
using Kind = ScriptCommand::Kind;

namespace {

// Rounds to the nearest whole frame: 0.5 s gives 30 frames, 0.01 s gives 0.6 and so 1, and 0.005 s
// gives 0.3 and so none.
long framesFor(double seconds) {
    return std::lround(seconds / ScriptRunner::kFrameSeconds);
}

} // namespace

ScriptRunner::ScriptRunner(GameHost& host, std::ostream& out, std::ostream& err)
    : host_(host), input_(host), out_(out), err_(err) {}

namespace {

// Puts the lines of each block into its body and checks where the lines that only the top
// level takes stand. Throws ScriptError with the line number.
std::vector<ScriptCommand> assembleBlocks(std::vector<ScriptCommand> lines) {
    auto fail = [](const ScriptCommand& c, const std::string& why) {
        throw ScriptError("line " + std::to_string(c.line) + ": " + why);
    };
    std::vector<ScriptCommand> top;
    std::vector<ScriptCommand> open; // the blocks not yet ended, innermost last
    bool pastOptions = false;
    for (ScriptCommand& c : lines) {
        if (c.kind == Kind::Options && (pastOptions || !open.empty()))
            fail(c, "options come before every other line (they take effect before the game starts)");
        if (c.kind != Kind::Options)
            pastOptions = true;
        // A restart resumes by line number among the top-level lines, and runCommands() looks for
        // it only there, so one inside a body would have no place to resume from.
        if (c.kind == Kind::Restart && !open.empty())
            fail(c, "restart cannot stand inside a block");
        if (c.kind == Kind::End) {
            if (open.empty())
                fail(c, "end without if or repeat");
            // The block leaves the stack before its destination is chosen, so open.back() is then
            // its parent. For repeat, if, tap, end, end: the tap goes into the if, the if into the
            // repeat, and the repeat into top.
            ScriptCommand block = std::move(open.back());
            open.pop_back();
            (open.empty() ? top : open.back().body).push_back(std::move(block));
        } else if (c.opensBlock()) {
            open.push_back(std::move(c));
        } else {
            (open.empty() ? top : open.back().body).push_back(std::move(c));
        }
    }
    if (!open.empty())
        fail(open.back(), "this block has no end");
    return top;
}

} // namespace

std::vector<ScriptCommand> ScriptRunner::parse(std::string_view script) {
    // A byte-order mark, as some editors write it, is not part of the first line.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (script.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        script.remove_prefix(kByteOrderMark.size());
    std::vector<ScriptCommand> commands;
    size_t start = 0;
    for (int number = 1;; ++number) {
        // The last line needs no newline: find() gives npos and substr() takes the rest. A script
        // that ends in a newline yields one more, empty, line.
        const size_t end = script.find('\n', start);
        const std::string_view line = script.substr(start, end == std::string_view::npos ? end : end - start);
        try {
            // A line that yields no command is skipped but still counted, so the numbers in errors
            // match the script's own lines.
            if (auto c = parseScriptLine(line, number))
                commands.push_back(std::move(*c));
        } catch (const ScriptError& e) {
            // ScriptError is itself a std::exception, so it has to be caught first; this handler
            // keeps the status it carries, which the general one below would lose.
            throw ScriptError("line " + std::to_string(number) + ": " + e.what(), e.status());
        } catch (const std::exception& e) {
            // A library's error on a line it cannot take is that line's fault, not a crash.
            throw ScriptError("line " + std::to_string(number) + ": " + e.what());
        }
        // Called outside the try block, because the errors of assembleBlocks() already start with
        // their line number and would get a second one.
        if (end == std::string_view::npos)
            return assembleBlocks(std::move(commands));
        start = end + 1;
    }
}

std::vector<std::string> ScriptRunner::startingOptions(const std::vector<ScriptCommand>& commands) {
    std::vector<std::string> words;
    for (const ScriptCommand& c : commands)
        if (c.kind == Kind::Options)
            words.insert(words.end(), c.words.begin(), c.words.end());
    return words;
}

ScriptStatus ScriptRunner::run(std::string_view script) {
    std::vector<ScriptCommand> commands;
    try {
        // Parsing ends before any command runs, so a mistake on the last line leaves the game
        // untouched.
        commands = parse(script);
    } catch (const ScriptError& e) {
        err_ << engine::oneLine(e.what()) << "\n";
        return e.status();
    }
    return runCommands(commands);
}

ScriptStatus ScriptRunner::runCommands(const std::vector<ScriptCommand>& commands, int fromLine) {
    for (const auto& c : commands) {
        // A block counts by the line that opened it: one opened before fromLine is left out whole,
        // even where its body reaches past that line.
        if (c.line < fromLine)
            continue;
        if (c.kind == Kind::Restart) {
            out_.flush();
            restartLine_ = c.line + 1;
            return ScriptStatus::Restart;
        }
        // execute() moves this on inside a body, so a failure there is reported at the inner line
        // and not at the line of the `if` or `repeat`.
        currentLine_ = c.line;
        try {
            execute(c);
        } catch (const std::exception& e) {
            out_.flush();
            const auto* scriptError = dynamic_cast<const ScriptError*>(&e);
            if (!step_.empty())
                err_ << "step \"" << engine::oneLine(step_) << "\" failed: ";
            // A fault of the host (a state line that is not JSON-shaped, ...) ends the run cleanly too.
            err_ << "line " << currentLine_ << ": " << (scriptError ? "" : "the line could not run: ")
                 << engine::oneLine(e.what()) << "\n";
            // A failed `expect` keeps its own status this way; an exception of another type counts
            // as malformed.
            return scriptError ? scriptError->status() : ScriptStatus::Malformed;
        }
        out_.flush();
    }
    return ScriptStatus::Ok;
}

std::string ScriptRunner::readFile(const std::filesystem::path& file) {
    std::error_code ec;
    // This form does not throw. If the check itself fails it answers false, and readPath() below
    // gets to name the problem.
    if (std::filesystem::is_directory(file, ec))
        throw ScriptError("cannot read the script " + engine::oneLine(file.string()) + ": it is a folder");
    // Read whole before its first line runs. A pipe may bring it, but no stream without end.
    std::string problem;
    const auto text = engine::FileUtils::readPath(file, problem, {kMaxScriptBytes, false});
    if (!text)
        throw ScriptError("cannot read the script " + engine::oneLine(file.string()) + ": " + problem);
    return std::string(reinterpret_cast<const char*>(text->data()), text->size());
}

ScriptStatus ScriptRunner::runFile(const std::filesystem::path& file) {
    std::string text;
    try {
        text = readFile(file);
    } catch (const ScriptError& e) {
        err_ << e.what() << "\n";
        return e.status();
    }
    return run(text);
}

void ScriptRunner::runLine(std::string_view line) {
    if (auto c = parseScriptLine(line, 1)) {
        if (c->opensBlock() || c->kind == Kind::End)
            throw ScriptError("a block takes more than one line");
        execute(*c);
    }
}

void ScriptRunner::frames(long n) {
    for (long i = 0; i < n; ++i)
        Director::instance().step(kFrameSeconds);
}

void ScriptRunner::runTo(long long frame) {
    Director& director = Director::instance();
    const auto ran = static_cast<long long>(director.getFrameCount());
    if (ran > frame)
        throw ScriptError("frame " + std::to_string(frame) + " has already run (" + std::to_string(ran) +
                          " frames have)");
    // While the loop is stopped the steps count no frames, so frames() would return short of the
    // target. A target already reached passes, since it needs no frame.
    if (ran < frame && !director.isAnimating())
        throw ScriptError("frame " + std::to_string(frame) + " cannot come: the app is in the background");
    frames(frame - ran);
}

void ScriptRunner::touch(TouchPhase phase, int id, Vec2 at) {
    input_.touch(phase, id, at);
    frames(1);
}

void ScriptRunner::send(const ScriptCommand& c) {
    switch (c.kind) {
    case Kind::Touch:
        // The point is worked out at the moment of sending, so a node that has moved since the
        // script began is touched where it is now.
        input_.touch(c.phase, c.touchId, c.points[0].resolve(host_));
        break;
    case Kind::KeyBack:
        input_.backKey();
        break;
    case Kind::Background:
        input_.background();
        break;
    case Kind::Foreground:
        input_.foreground();
        break;
    case Kind::Java:
        if (!input_.java(c.text))
            throw ScriptError("unknown java callback \"" + c.text + "\"");
        break;
    default:
        // An `at` line hands its inner command to send() too, so a kind that is no event is
        // refused here and not silently dropped.
        throw ScriptError("not an event");
    }
}

void ScriptRunner::moveSeries(Vec2 from, Vec2 to, int count, long totalFrames) {
    // Move k lands on frame round(k × total / count): evenly spread, at least one frame each.
    totalFrames = std::max<long>(totalFrames, count);
    // With count 3 and totalFrames 10, `until` is 3, 7 and 10, so the moves run 3, 4 and 3 frames.
    // Rounding the running total instead of each share makes the last one end exactly on
    // totalFrames. Ten moves over 4 frames are stretched to 10.
    long done = 0;
    for (int k = 1; k <= count; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(count);
        input_.touch(TouchPhase::Moved, 0, from + (to - from) * t);
        const long until = std::lround(static_cast<double>(k) * totalFrames / count);
        frames(until - done);
        done = until;
    }
}

nlohmann::ordered_json ScriptRunner::stateLine() {
    nlohmann::ordered_json line;
    // Set first because ordered_json keeps the order of insertion. Rounding to six decimals makes
    // one frame read 0.016667.
    line["time"] = std::round(Director::instance().getTotalTime() * 1e6) / 1e6;
    // The runner's time wins over a field of that name from the host, and a result that is not an
    // object adds nothing.
    nlohmann::ordered_json fields = host_.state();
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (it.key() != "time")
                line[it.key()] = it.value();
    return line;
}

void ScriptRunner::printState() {
    // The line must be built before the host hears of it, since onStateReported() lets the host
    // start its "since the last report" lists afresh.
    out_ << stateLine().dump() << "\n";
    host_.onStateReported();
}

void ScriptRunner::execute(const ScriptCommand& c) {
    switch (c.kind) {
    case Kind::Wait:
        frames(framesFor(*c.seconds));
        break;
    case Kind::Touch:
    case Kind::KeyBack:
        send(c);
        frames(1);
        break;
    case Kind::Background:
    case Kind::Foreground:
    case Kind::Java:
        send(c);
        break;
    case Kind::Tap: {
        // Resolved once for both events, so the up lands where the down did even if the frame
        // between them moves the node. A tap takes two frames.
        const Vec2 at = c.points[0].resolve(host_);
        touch(TouchPhase::Began, 0, at);
        touch(TouchPhase::Ended, 0, at);
        break;
    }
    // The time covers the moves alone: 5 steps over 0.5 s take 1 frame for the down, 30 for the
    // moves (6 each) and 1 for the up.
    case Kind::Drag: {
        const Vec2 from = c.points[0].resolve(host_);
        touch(TouchPhase::Began, 0, from);
        // Worked out after the down, so it may refer to what the down made (the drag copy).
        const Vec2 to = c.points[1].resolve(host_);
        moveSeries(from, to, c.steps, framesFor(*c.seconds));
        touch(TouchPhase::Ended, 0, to);
        break;
    }
    case Kind::Moves: {
        const Vec2 from = c.points[0].resolve(host_);
        const Vec2 to = c.points[1].resolve(host_);
        // Without a time each move gets one frame. Touch 0 is neither put down nor lifted here;
        // separate touch lines do that.
        moveSeries(from, to, c.steps, c.seconds ? framesFor(*c.seconds) : c.steps);
        break;
    }
    case Kind::State:
        printState();
        break;
    case Kind::Dump:
        out_ << dumpNode(*c.path->resolve(host_)).dump() << "\n";
        break;
    case Kind::Expect:
        expect(c);
        break;
    case Kind::Screenshot:
        screenshot(c.text);
        break;
    case Kind::Log:
        out_ << c.text << "\n";
        break;
    case Kind::If:
        // Tested once, before the body, so what the body changes does not stop it halfway. Inside
        // a `repeat` the test is made anew on each round.
        if (holds(c))
            for (const ScriptCommand& inner : c.body) {
                currentLine_ = inner.line;
                execute(inner);
            }
        break;
    case Kind::Repeat:
        for (int i = 0; i < c.steps; ++i)
            for (const ScriptCommand& inner : c.body) {
                currentLine_ = inner.line;
                execute(inner);
            }
        break;
    case Kind::Step:
        step_ = c.text;
        break;
    case Kind::At:
        // Stops one frame short, so the event is waiting when c.frame runs. With 7 frames run, `at
        // 10` runs 2 more and sends; a second `at 10` line then runs none and joins the same
        // frame.
        runTo(c.frame - 1);
        send(c.body.front());
        break;
    case Kind::Frame:
        runTo(c.frame);
        break;
    case Kind::Options:
        if (!optionsApplied_)
            throw ScriptError(
                "options take effect only before the game starts (tovi-care --headless --script)");
        break;
    case Kind::Restart:
        // runCommands() answers a top-level restart before it gets here, so this meets callers
        // that hand over the command directly, such as runLine().
        throw ScriptError("restart starts the program again: it needs tovi-care --headless");
    case Kind::End:
        throw ScriptError("end without if or repeat");
    }
}

namespace {

struct TestResult {
    bool holds = false;
    bool resolved = true;
    nlohmann::ordered_json actual;
    std::string subject;
    std::string why; // what did not resolve
};

TestResult runTest(const ScriptCommand& c, GameHost& host, const nlohmann::ordered_json& state) {
    TestResult r;
    if (c.statePath) {
        const nlohmann::ordered_json* value = c.statePath->find(state, &r.why);
        r.subject = c.statePath->text();
        r.resolved = value != nullptr;
        if (value)
            r.actual = *value;
    } else {
        engine::Node* node = c.path->find(host, &r.why);
        r.subject = c.path->text() + " " + c.field;
        // For `exists` a missing node is an answer, not an error: it resolves with the value 0.
        // Another field has nothing to read without the node and stays unresolved.
        r.resolved = node || c.field == "exists";
        r.actual = node ? nodeField(*node, c.field) : nlohmann::ordered_json(0);
    }
    r.holds = r.resolved && c.expectation->holds(r.actual);
    return r;
}

} // namespace

// Reads through stateLine() and not printState(), so a test leaves what the host has gathered in
// place for the next `state` line. expect() does the same.
bool ScriptRunner::holds(const ScriptCommand& c) {
    // What does not resolve does not hold: `if` asks about what may not be there.
    return runTest(c, host_, c.statePath ? stateLine() : nlohmann::ordered_json()).holds;
}

void ScriptRunner::expect(const ScriptCommand& c) {
    const TestResult r = runTest(c, host_, c.statePath ? stateLine() : nlohmann::ordered_json());
    // What cannot be found takes the default error status; only a value that was read and did not
    // match gives ExpectFailed.
    if (!r.resolved)
        throw ScriptError(c.statePath ? r.subject + " does not resolve: " + r.why
                                      : "path " + c.path->text() + " does not resolve: " + r.why);
    if (!r.holds)
        throw ScriptError("expect failed: " + r.subject + " " + c.expectation->describe() + ": expected " +
                              c.expectation->describe() + ", actual " +
                              c.expectation->describeActual(r.actual),
                          ScriptStatus::ExpectFailed);
}

void ScriptRunner::screenshot(const std::string& file) {
    if (!screenshot_)
        throw ScriptError("screenshot: this run has no renderer to read the frame from");
    // With the folder "out", "a/b.png" becomes "out/a/b.png". An absolute name, or an empty folder
    // setting, leaves the name as given.
    const std::filesystem::path path = std::filesystem::path(file).is_relative() && !screenshotFolder_.empty()
                                           ? screenshotFolder_ / file
                                           : std::filesystem::path(file);
    // The error code is not looked at: if the folder cannot be made, the writer fails on the file
    // and its reason is the one reported.
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    std::string error;
    if (!screenshot_(path, error))
        throw ScriptError("screenshot " + path.string() + ": " + error);
}

} // namespace tovi
