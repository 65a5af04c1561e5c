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

long framesFor(double seconds) {
    return std::lround(seconds / ScriptRunner::kFrameSeconds);
}

} // namespace

ScriptRunner::ScriptRunner(GameHost& host, std::ostream& out, std::ostream& err)
    : host_(host), out_(out), err_(err) {}

std::vector<ScriptCommand> ScriptRunner::parse(std::string_view script) {
    // A byte-order mark, as some editors write it, is not part of the first line.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (script.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        script.remove_prefix(kByteOrderMark.size());
    std::vector<ScriptCommand> commands;
    size_t start = 0;
    for (int number = 1;; ++number) {
        const size_t end = script.find('\n', start);
        const std::string_view line = script.substr(start, end == std::string_view::npos ? end : end - start);
        try {
            if (auto c = parseScriptLine(line, number))
                commands.push_back(std::move(*c));
        } catch (const ScriptError& e) {
            throw ScriptError("line " + std::to_string(number) + ": " + e.what(), e.status());
        } catch (const std::exception& e) {
            // A library's error on a line it cannot take is that line's fault, not a crash.
            throw ScriptError("line " + std::to_string(number) + ": " + e.what());
        }
        if (end == std::string_view::npos)
            return commands;
        start = end + 1;
    }
}

ScriptStatus ScriptRunner::run(std::string_view script) {
    std::vector<ScriptCommand> commands;
    try {
        commands = parse(script);
    } catch (const ScriptError& e) {
        err_ << engine::oneLine(e.what()) << "\n";
        return e.status();
    }
    for (const auto& c : commands) {
        try {
            execute(c);
        } catch (const ScriptError& e) {
            out_.flush();
            err_ << "line " << c.line << ": " << engine::oneLine(e.what()) << "\n";
            return e.status();
        } catch (const std::exception& e) {
            // A fault of the host (a state line that is not JSON-shaped, ...): the run ends cleanly.
            out_.flush();
            err_ << "line " << c.line << ": the line could not run: " << engine::oneLine(e.what()) << "\n";
            return ScriptStatus::Malformed;
        }
        out_.flush();
    }
    return ScriptStatus::Ok;
}

ScriptStatus ScriptRunner::runFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        err_ << "cannot read the script " << engine::oneLine(file.string()) << ": it is a folder\n";
        return ScriptStatus::Malformed;
    }
    // Read whole before its first line runs. A pipe may bring it, but no stream without end.
    std::string problem;
    const auto text = engine::FileUtils::readPath(file, problem, {kMaxScriptBytes, false});
    if (!text) {
        err_ << "cannot read the script " << engine::oneLine(file.string()) << ": " << problem << "\n";
        return ScriptStatus::Malformed;
    }
    return run(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
}

void ScriptRunner::runLine(std::string_view line) {
    if (auto c = parseScriptLine(line, 1))
        execute(*c);
}

void ScriptRunner::frames(long n) {
    for (long i = 0; i < n; ++i)
        Director::instance().step(kFrameSeconds);
}

void ScriptRunner::touch(TouchPhase phase, int id, Vec2 at) {
    Director::instance().queueTouch(phase, id, at);
    frames(1);
}

void ScriptRunner::moveSeries(Vec2 from, Vec2 to, int count, long totalFrames) {
    // Move k lands on frame round(k × total / count): evenly spread, at least one frame each.
    totalFrames = std::max<long>(totalFrames, count);
    long done = 0;
    for (int k = 1; k <= count; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(count);
        Director::instance().queueTouch(TouchPhase::Moved, 0, from + (to - from) * t);
        const long until = std::lround(static_cast<double>(k) * totalFrames / count);
        frames(until - done);
        done = until;
    }
}

nlohmann::ordered_json ScriptRunner::stateLine() {
    nlohmann::ordered_json line;
    line["time"] = std::round(Director::instance().getTotalTime() * 1e6) / 1e6;
    nlohmann::ordered_json fields = host_.state();
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (it.key() != "time")
                line[it.key()] = it.value();
    return line;
}

void ScriptRunner::printState() {
    out_ << stateLine().dump() << "\n";
    host_.onStateReported();
}

void ScriptRunner::execute(const ScriptCommand& c) {
    switch (c.kind) {
    case Kind::Wait:
        frames(framesFor(*c.seconds));
        break;
    case Kind::Touch:
        touch(c.phase, c.touchId, c.points[0].resolve(host_));
        break;
    case Kind::Tap: {
        const Vec2 at = c.points[0].resolve(host_);
        touch(TouchPhase::Began, 0, at);
        touch(TouchPhase::Ended, 0, at);
        break;
    }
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
        moveSeries(from, to, c.steps, c.seconds ? framesFor(*c.seconds) : c.steps);
        break;
    }
    case Kind::KeyBack:
        Director::instance().queueKey(engine::KeyCode::Back, false);
        frames(1);
        break;
    case Kind::Background:
        Director::instance().stopAnimation();
        host_.enterBackground();
        break;
    case Kind::Foreground:
        host_.enterForeground();
        Director::instance().startAnimation();
        break;
    case Kind::Java:
        if (!host_.javaCallback(c.text))
            throw ScriptError("unknown java callback \"" + c.text + "\"");
        break;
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
    }
}

void ScriptRunner::expect(const ScriptCommand& c) {
    nlohmann::ordered_json actual;
    std::string subject;
    if (c.statePath) {
        const nlohmann::ordered_json state = stateLine();
        std::string why;
        const nlohmann::ordered_json* value = c.statePath->find(state, &why);
        if (!value)
            throw ScriptError(c.statePath->text() + " does not resolve: " + why);
        actual = *value;
        subject = c.statePath->text();
    } else {
        std::string why;
        engine::Node* node = c.path->find(host_, &why);
        if (!node && c.field != "exists")
            throw ScriptError("path " + c.path->text() + " does not resolve: " + why);
        actual = node ? nodeField(*node, c.field) : nlohmann::ordered_json(0);
        subject = c.path->text() + " " + c.field;
    }
    if (!c.expectation->holds(actual))
        throw ScriptError("expect failed: " + subject + " " + c.expectation->describe() + ": expected " +
                              c.expectation->describe() + ", actual " + c.expectation->describeActual(actual),
                          ScriptStatus::ExpectFailed);
}

void ScriptRunner::screenshot(const std::string& file) {
    if (!screenshot_)
        throw ScriptError("screenshot: this run has no renderer to read the frame from");
    const std::filesystem::path path(file);
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    std::string error;
    if (!screenshot_(path, error))
        throw ScriptError("screenshot " + file + ": " + error);
}

} // namespace tovi
