// LayoutFile: file lookup, JSON parsing with comments allowed, and checked value readers.
#include "layout/LayoutFile.h"

#include "engine/FileUtils.h"
#include "engine/LayoutReader.h"
#include "engine/Log.h"

#include <cmath>
#include <limits>

namespace engine::layout {

namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] " and may quote raw input
// with line breaks; an error is one line.
std::string syntaxMessage(const nlohmann::json::exception& e) {
    std::string what = e.what();
    // rfind with position 0 is a prefix test, so a "] " inside a message that lacks the prefix
    // removes nothing.
    if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
        what.erase(0, close + 2);
    std::string out;
    out.reserve(what.size());
    for (char c : what) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r' || c == '\t')
            out += ' ';
        else
            out += c;
    }
    return out;
}

// Marked noreturn so that a reader can use the value straight after its check. The text is
// completed by the caller: key "visible" with "true or false" gives "'visible' must be true or
// false".
[[noreturn]] void fail(const std::string& place, std::string_view key, std::string_view expected) {
    throw Fault{place, "'" + std::string(key) + "' must be " + std::string(expected)};
}

// Every number of a layout ends up in a float: one beyond float range would be infinite.
bool isNumber(const Json& v) {
    // The type test has to come first, because get<double>() throws a library exception on a value
    // that is not a number. 1e39 is a valid double but lies above the float maximum of about
    // 3.4e38, so it is refused.
    return v.is_number() && std::abs(v.get<double>()) <= std::numeric_limits<float>::max();
}

} // namespace

std::optional<Document> readDocument(std::string_view name) {
    Document doc;
    doc.file = LayoutReader::fileNameFor(name);
    auto content = FileUtils::instance().readText(doc.file);
    if (!content) {
        logErrorOnce(kLogTag, doc.file + ": no such layout file (asked for '" + std::string(name) + "')");
        return std::nullopt;
    }
    try {
        // Exceptions are switched on, so bad syntax arrives in the handlers below. nlohmann's
        // exceptions derive from std::exception, so their handler has to stay ahead of the general
        // one.
        doc.json = Json::parse(*content, nullptr, true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::exception& e) {
        // A syntax error, and also a number beyond double range ("1e400").
        logErrorOnce(kLogTag, doc.file + ": " + syntaxMessage(e));
        return std::nullopt;
    } catch (const std::exception& e) {
        logErrorOnce(kLogTag, doc.file + ": cannot be read: " + e.what());
        return std::nullopt;
    }
    // Valid JSON can still be a list or a bare number. Both readers look up "size", "root" and
    // "timeline" as keys of this value, so other shapes stop here.
    if (!doc.json.is_object()) {
        logErrorOnce(kLogTag,
                     doc.file + ": the layout must be a JSON object {\"size\", \"root\", \"timeline\"}");
        return std::nullopt;
    }
    return doc;
}

void report(const std::string& file, const Fault& fault) {
    logErrorOnce(kLogTag, file + ": " + fault.place + ": " + fault.message);
}

const Json& object(const Json& v, const std::string& place) {
    if (!v.is_object())
        throw Fault{place, "must be an object {...}"};
    return v;
}

float number(const Json& v, const std::string& place, std::string_view key) {
    if (!isNumber(v))
        fail(place, key, "a number");
    return v.get<float>();
}

int integer(const Json& v, const std::string& place, std::string_view key, int min, int max) {
    // Built before the checks because both failures use it: limits 0 and 255 give "an integer from
    // 0 to 255".
    const std::string range = "an integer from " + std::to_string(min) + " to " + std::to_string(max);
    if (!isNumber(v))
        fail(place, key, range);
    const double d = v.get<double>();
    // The value is judged as a double, so 3.0 passes as 3 while 3.5 fails. Both limits are
    // inclusive, and the cast below is only defined because d is known to fit an int.
    if (d != std::floor(d) || d < min || d > max)
        fail(place, key, range);
    return static_cast<int>(d);
}

bool boolean(const Json& v, const std::string& place, std::string_view key) {
    if (!v.is_boolean())
        fail(place, key, "true or false");
    return v.get<bool>();
}

std::string text(const Json& v, const std::string& place, std::string_view key) {
    if (!v.is_string())
        fail(place, key, "a string");
    // Taken by reference so that an overlong string is measured without being copied. The limit
    // counts bytes, so text outside ASCII reaches it with fewer characters.
    const std::string& s = v.get_ref<const std::string&>();
    if (s.size() > kMaxTextBytes)
        throw Fault{place,
                    "'" + std::string(key) + "' is longer than " + std::to_string(kMaxTextBytes) + " bytes"};
    return s;
}

Vec2 pair(const Json& v, const std::string& place, std::string_view key) {
    // The order of the tests matters: v[0] and v[1] may be read only once the value is known to be
    // a list of exactly two.
    if (!v.is_array() || v.size() != 2 || !isNumber(v[0]) || !isNumber(v[1]))
        fail(place, key, "[x, y]");
    return {v[0].get<float>(), v[1].get<float>()};
}

Vec2 scalePair(const Json& v, const std::string& place, std::string_view key) {
    // A bare number scales both axes alike: 2 gives (2, 2), the same as [2, 2].
    if (isNumber(v))
        return {v.get<float>(), v.get<float>()};
    if (!v.is_array() || v.size() != 2 || !isNumber(v[0]) || !isNumber(v[1]))
        fail(place, key, "a number or [sx, sy]");
    return {v[0].get<float>(), v[1].get<float>()};
}

Size size(const Json& v, const std::string& place, std::string_view key) {
    // Zero is accepted on either axis; only negative sides are refused.
    if (!v.is_array() || v.size() != 2 || !isNumber(v[0]) || !isNumber(v[1]) || v[0].get<double>() < 0 ||
        v[1].get<double>() < 0)
        fail(place, key, "[width, height], not negative");
    return {v[0].get<float>(), v[1].get<float>()};
}

Color3B color(const Json& v, const std::string& place, std::string_view key) {
    if (!v.is_array() || v.size() != 3)
        fail(place, key, "[r, g, b], each from 0 to 255");
    Color3B c;
    // Pointers to the channels in r, g, b order let one loop check and store all three. A bad
    // channel throws before c is returned, so a half-filled colour is not seen by the caller.
    unsigned char* parts[] = {&c.r, &c.g, &c.b};
    for (size_t i = 0; i < 3; ++i) {
        const Json& p = v[i];
        if (!isNumber(p) || p.get<double>() != std::floor(p.get<double>()) || p.get<double>() < 0 ||
            p.get<double>() > 255)
            fail(place, key, "[r, g, b], each from 0 to 255");
        *parts[i] = static_cast<unsigned char>(p.get<int>());
    }
    return c;
}

void UnknownKeys::note(const std::string& place, std::string_view key) {
    // Only the first key is kept as text and later ones are just counted, so the warning stays one
    // line however many there are.
    if (count_++ > 0)
        return;
    first_.assign(1, '\'').append(key).append("' at ").append(place);
}

void UnknownKeys::warn(const std::string& file) const {
    if (count_ == 0)
        return;
    std::string line = file + ": unknown key " + first_ + " ignored";
    // The first key is already named, hence the minus one: three unknown keys read "(and 2 more
    // unknown keys)".
    if (count_ > 1)
        line += " (and " + std::to_string(count_ - 1) + " more unknown keys)";
    logOnce(LogLevel::Warning, kLogTag, line);
}

} // namespace engine::layout
