// InputRecorder: writes the input of a session as a script that `tovi-care --headless --script`
// replays exactly. Its first lines are the options the session started with (`options --size
// ... --store ...`); then each event is one `at FRAME EVENT` line, FRAME being the frame it
// arrives in (counted from the launch), and the last line, `frame N`, runs the session's frames
// to its end. Each line is flushed as it is written, so a session that ends badly keeps what it
// had. A recording that cannot be written is reported once, on `err`, and the session goes on.
// Depends on: the director's frame count, GameHost's options.
#pragma once

#include "GameHost.h"

#include "engine/EventDispatcher.h"
#include "engine/Math.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovi {

class InputRecorder {
public:
    using StoredValues = std::vector<std::pair<std::string, std::string>>;

    InputRecorder(std::filesystem::path file, std::ostream& err);

    // The head of the recording: the window size, how the stand-in of the Java side behaved
    // (`shows`: as in the window), and the stored values the game started from.
    void start(const DriverOptions& options, bool shows, const StoredValues& stored);
    void touch(engine::TouchPhase phase, int id, engine::Vec2 at);
    // `at N EVENT` for the event as the script language writes it ("key back", "java NAME").
    void line(std::string_view event);
    // The last line: `frame N`, N the frames the session ran.
    void finish();

    // A point as the script language writes it, exact to the last bit of a float.
    static std::string point(engine::Vec2 at);

private:
    void write(const std::string& text);

    std::filesystem::path file_;
    std::ostream& err_;
    std::ofstream out_;
    bool failed_ = false;
};

} // namespace tovi
