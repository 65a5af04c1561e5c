// LayoutFile: what the node reader and the timeline reader share: finding and parsing a
// layout file, and reading typed values with a precise place for the first fault.
// Depends on: FileUtils, Log, nlohmann-json.
#pragma once

#include "engine/Label.h"
#include "engine/Math.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine::layout {

using Json = nlohmann::json;

inline constexpr std::string_view kLogTag = "layout";
// Names, picture names and label texts: a label draws at most this much.
inline constexpr size_t kMaxTextBytes = Label::kMaxTextBytes;

// The first fault of a file: where it is ("root/children[3]") and what is wrong. Thrown inside
// the readers and caught before they return; it never leaves them.
struct Fault {
    std::string place;
    std::string message;
};

struct Document {
    std::string file; // the ".json" name, as error lines show it
    Json json;
};

// Reads and parses the file for `name`. A missing file or bad JSON gives one error line (with
// the line and column of a syntax error) and nothing; the same fault met again is not repeated.
std::optional<Document> readDocument(std::string_view name);

// Logs "<file>: <place>: <message>" as one error line, the first time that fault is met.
void report(const std::string& file, const Fault& fault);

// Checked readers: each throws a Fault naming `place` and `key` when the value has the wrong
// shape.
float number(const Json& v, const std::string& place, std::string_view key);
int integer(const Json& v, const std::string& place, std::string_view key, int min, int max);
bool boolean(const Json& v, const std::string& place, std::string_view key);
std::string text(const Json& v, const std::string& place, std::string_view key);
// [x, y]
Vec2 pair(const Json& v, const std::string& place, std::string_view key);
// s or [sx, sy]
Vec2 scalePair(const Json& v, const std::string& place, std::string_view key);
// [w, h], both non-negative
Size size(const Json& v, const std::string& place, std::string_view key);
// [r, g, b], each 0..255
Color3B color(const Json& v, const std::string& place, std::string_view key);

// `v` must be an object.
const Json& object(const Json& v, const std::string& place);

// Collects the keys a reader does not know, for one warning line per file.
class UnknownKeys {
public:
    void note(const std::string& place, std::string_view key);
    // Notes every key of `j` that is not among `known`.
    template <class Known> void check(const Json& j, const std::string& place, const Known& known) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known))
                note(place, it.key());
    }
    // One warning naming the first unknown key, when there was any.
    void warn(const std::string& file) const;

private:
    std::string first_;
    size_t count_ = 0;
};

} // namespace engine::layout
