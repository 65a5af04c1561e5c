// InputRecorder: the recording's lines.
#include "InputRecorder.h"

#include "engine/Director.h"

#include <charconv>

namespace tovi {

// Turns a session's input into script lines, all of which pass through write(), where one failure
// silences the rest. start() has to come before the first event and finish() after the last, since
// lines land in the file in call order. Events take their frame number from the director at the
// moment they are recorded.
InputRecorder::InputRecorder(std::filesystem::path file, std::ostream& err)
    : file_(std::move(file)), err_(err), out_(file_, std::ios::binary | std::ios::trunc) {
    if (!out_) {
        failed_ = true;
        err_ << "cannot write the recording " << file_.string() << "\n";
    }
}

void InputRecorder::write(const std::string& text) {
    if (failed_)
        return;
    out_ << text << '\n';
    // Flushed before the test, so that a full disk shows at this line rather than at a later one.
    out_.flush();
    if (!out_) {
        failed_ = true;
        err_ << "cannot write the recording " << file_.string() << ": it ends before the session\n";
    }
}

void InputRecorder::start(const DriverOptions& options, bool shows, const StoredValues& stored) {
    write("# A session of tovi-care, recorded; tovi-care --headless --script FILE replays it.");
    std::string head =
        "options --size " + std::to_string(options.width) + "x" + std::to_string(options.height);
    if (shows)
        head += " --java-shows";
    if (options.javaEmptyPath)
        head += " --java-empty-path";
    for (const std::string& method : options.javaMissing)
        head += " --java-missing " + method;
    write(head);
    for (const auto& [key, value] : stored)
        write("options --store " + key + "=" + value);
}

std::string InputRecorder::point(engine::Vec2 at) {
    // The shortest text that reads back as the same float.
    char buffer[64];
    // to_chars adds no terminating zero, so the end pointer marks the length: x 0.5 and y 20 give
    // "0.5,20". Two shortest floats and a comma fit well within 64 characters.
    auto end = std::to_chars(buffer, buffer + sizeof buffer, at.x).ptr;
    *end++ = ',';
    end = std::to_chars(end, buffer + sizeof buffer, at.y).ptr;
    return std::string(buffer, end);
}

void InputRecorder::touch(engine::TouchPhase phase, int id, engine::Vec2 at) {
    const char* name = phase == engine::TouchPhase::Began   ? "down"
                       : phase == engine::TouchPhase::Moved ? "move"
                       : phase == engine::TouchPhase::Ended ? "up"
                                                            : "cancel";
    std::string event(name);
    event += ' ';
    event += point(at);
    // Finger 0 goes unnamed: "down 10,20" is finger 0, "down 10,20 1" finger 1.
    if (id != 0) {
        event += ' ';
        event += std::to_string(id);
    }
    line(event);
}

void InputRecorder::line(std::string_view event) {
    // Input between frames belongs to the next one: with 41 frames counted, the event is written
    // as "at 42".
    const unsigned long long frame = engine::Director::instance().getFrameCount() + 1;
    write("at " + std::to_string(frame) + " " + std::string(event));
}

void InputRecorder::finish() {
    write("frame " + std::to_string(engine::Director::instance().getFrameCount()));
}

} // namespace tovi
