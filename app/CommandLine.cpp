// CommandLine: parsing and checking the options.
#include "CommandLine.h"

#include "NodePath.h"
#include "ScriptParser.h"

#include "engine/Log.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tovi {

// Turns the program's argument words into DriverOptions, or into a single error for the first
// problem met. parseCommandLine() wraps parseArguments(), which fills in defaults, reads the words
// from left to right, then checks how the options combine, and last derives the autoplay's
// folders. Options that a script may give as well go through applyStartingOptions(), so both
// sources obey the same checks. The parsing helpers return the reason as text when they refuse a
// value and nullopt when they accept it.
std::filesystem::path userPicturesDir() {
    // A variable that is set but empty counts as unset: with XDG_PICTURES_DIR empty and
    // HOME=/home/a the result is /home/a/Pictures.
    if (const char* dir = std::getenv("XDG_PICTURES_DIR"); dir && *dir)
        return dir;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / "Pictures";
    return "Pictures";
}

namespace {

// Why a --store value that is neither a bool nor an int is refused.
std::string storeValueProblem(const std::string& value) {
    long long wide = 0;
    // from_chars moves `end` past the digits even when the number does not fit a long long, so a
    // 30-digit value is still recognised as a whole number.
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), wide);
    const bool wholeNumber = !value.empty() && end == value.data() + value.size() &&
                             (ec == std::errc() || ec == std::errc::result_out_of_range);
    // 3000000000 gets the range message, while 12x stops at the x and falls through to the general
    // message below.
    if (wholeNumber)
        return value + " is out of range: the store keeps whole numbers from " +
               std::to_string(std::numeric_limits<int>::min()) + " to " +
               std::to_string(std::numeric_limits<int>::max());
    return "the value must be true, false or a whole number, got \"" + value + "\"";
}

// Writes width and height only after both have passed, so a refused size leaves `o` as it was.
std::optional<std::string> parseSize(const std::string& v, DriverOptions& o) {
    const auto x = v.find('x');
    const auto w = x == std::string::npos ? std::nullopt : parseInteger(v.substr(0, x));
    // The split is at the first x. For "800x" the second substr starts right at the end of the
    // text, which is allowed and gives an empty string.
    const auto h = x == std::string::npos ? std::nullopt : parseInteger(v.substr(x + 1));
    // Both limits are inclusive: 1 and 16384 are accepted, 0 and 16385 are refused.
    if (!w || !h || *w <= 0 || *h <= 0 || *w > 16384 || *h > 16384)
        return "--size needs WxH with positive whole numbers, got \"" + v + "\"";
    o.width = *w;
    o.height = *h;
    return std::nullopt;
}

std::optional<std::string> parseStoreSeed(const std::string& v, DriverOptions& o) {
    const auto eq = v.find('=');
    // An equals sign in first place would mean an empty key, so it is refused like a missing one.
    if (eq == std::string::npos || eq == 0)
        return "--store needs KEY=VALUE, got \"" + v + "\"";
    const std::string key = v.substr(0, eq), val = v.substr(eq + 1);
    // The number is parsed only to check it; the seed is kept as text, the form in which
    // DriverOptions carries it.
    if (val != "true" && val != "false" && !parseInteger(val))
        return "--store " + key + ": " + storeValueProblem(val);
    // Seeds are appended without looking for the same key, so a repeated key stays in the list
    // twice, in the order given.
    o.storeSeeds.emplace_back(key, val);
    return std::nullopt;
}

} // namespace

// Stops at the first problem but does not undo what came before: for --java-shows --size 0x5,
// javaShows is already set when the size is refused.
std::optional<std::string> applyStartingOptions(const std::vector<std::string>& words, DriverOptions& o) {
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& a = words[i];
        if (a == "--java-empty-path") {
            o.javaEmptyPath = true;
            continue;
        }
        if (a == "--java-shows") {
            o.javaShows = true;
            continue;
        }
        if (a != "--size" && a != "--store" && a != "--java-missing")
            return "\"" + a + "\" is not a starting option (--size, --store, --java-missing, " +
                   "--java-empty-path, --java-shows)";
        // The following word is taken as the value whatever it looks like, so in "--store --size"
        // the word --size is the value, refused for having no equals sign.
        if (i + 1 == words.size() || words[i + 1].empty())
            return a + " needs a value";
        // Advancing i here keeps the loop from reading the value as an option. `a` was bound
        // before the step and still names the option.
        const std::string& v = words[++i];
        std::optional<std::string> problem;
        if (a == "--size")
            problem = parseSize(v, o);
        else if (a == "--store")
            problem = parseStoreSeed(v, o);
        else
            o.javaMissing.push_back(v);
        if (problem)
            return problem;
    }
    return std::nullopt;
}

namespace {

std::variant<DriverOptions, CommandLineError> parseArguments(const std::vector<std::string>& args,
                                                             const std::filesystem::path& defaultAssets) {
    DriverOptions o;
    // These flags remember that an option was written, which the fields cannot tell: monkeySeed
    // and picturesDir hold defaults anyway.
    bool seedGiven = false;
    bool dataGiven = false;
    bool picturesGiven = false;
    o.assetsDir = defaultAssets;
    o.picturesDir = userPicturesDir();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i onto the value, so it must be called once per option. `a` keeps referring to the
        // option word, which missing() relies on for its message.
        auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
        auto missing = [&] { return CommandLineError{a + " needs a value"}; };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--java-empty-path" || a == "--java-shows") {
            // The result can be ignored because these two flags take no value and have no way to
            // fail.
            applyStartingOptions({a}, o);
        } else if (a == "--script" || a == "--assets" || a == "--data" || a == "--pictures" ||
                   a == "--autoplay" || a == "--java-missing" || a == "--store" || a == "--size" ||
                   a == "--seconds" || a == "--monkey" || a == "--seed" || a == "--renderer" ||
                   a == "--record" || a == "--from-line") {
            const std::string* v = value();
            // An empty value is refused like an absent one, so the branches below can count on
            // some text.
            if (!v || v->empty())
                return missing();
            // Passes the option and its value on as a two-word list, so these three follow the
            // same rules here as in a script.
            if (a == "--size" || a == "--store" || a == "--java-missing") {
                if (auto problem = applyStartingOptions({a, *v}, o))
                    return CommandLineError{*problem};
            } else if (a == "--record") {
                o.record = *v;
            } else if (a == "--from-line") {
                const auto n = parseInteger(*v);
                if (!n || *n < 1)
                    return CommandLineError{"--from-line needs a line number from 1, got \"" + *v + "\""};
                o.fromLine = *n;
            } else if (a == "--script") {
                o.script = *v;
            } else if (a == "--assets") {
                std::error_code ec;
                // The error_code overload reports a failed lookup as false instead of throwing, so
                // a path that cannot be examined ends in the same refusal.
                if (!std::filesystem::is_directory(*v, ec))
                    return CommandLineError{"--assets " + *v + ": no such folder"};
                o.assetsDir = *v;
            } else if (a == "--data") {
                o.dataDir = *v;
                dataGiven = true;
            } else if (a == "--pictures") {
                o.picturesDir = *v;
                picturesGiven = true;
            } else if (a == "--autoplay") {
                o.autoplayDir = *v;
            } else if (a == "--renderer") {
                if (*v != "software" && *v != "gles")
                    return CommandLineError{"--renderer needs software or gles, got \"" + *v + "\""};
                o.renderer = *v == "gles" ? RendererKind::Gles : RendererKind::Software;
            } else if (a == "--monkey") {
                const auto n = parseInteger(*v);
                if (!n || *n < 1)
                    return CommandLineError{"--monkey needs a number of events from 1, got \"" + *v + "\""};
                o.monkeyEvents = *n;
            } else if (a == "--seed") {
                uint64_t seed = 0;
                // Reads the full uint64_t range. For an unsigned type from_chars takes no minus
                // sign, and the check on `end` refuses trailing characters such as in 12a.
                const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), seed);
                if (ec != std::errc() || end != v->data() + v->size())
                    return CommandLineError{"--seed needs a whole number from 0, got \"" + *v + "\""};
                o.monkeySeed = seed;
                seedGiven = true;
            } else {
                // Only --seconds is left at this point. An option added to the list above without
                // a branch of its own would be read as seconds.
                const auto s = parseNumber(*v);
                // Written as a negated range so that nan, which fails both comparisons, is refused
                // too.
                if (!s || !(*s >= 0 && *s <= ScriptCommand::kMaxSeconds))
                    return CommandLineError{"--seconds needs a number of seconds from 0 to " +
                                            std::to_string(static_cast<int>(ScriptCommand::kMaxSeconds)) +
                                            ", got \"" + *v + "\""};
                o.seconds = *s;
            }
        } else {
            return CommandLineError{"unknown option \"" + a + "\" (see docs/script-language.md)"};
        }
    }
    // The combinations are checked after the loop, so --script may stand before or after
    // --headless.
    if (!o.headless) {
        if (o.script)
            return CommandLineError{"--script needs --headless"};
        // Tests whether the option was given, not its value: --seconds 0 counts as given.
        if (o.seconds)
            return CommandLineError{"--seconds needs --headless"};
        if (o.autoplayDir)
            return CommandLineError{"--autoplay needs --headless"};
        if (o.monkeyEvents)
            return CommandLineError{"--monkey needs --headless"};
        if (o.fromLine)
            return CommandLineError{"--from-line needs --headless"};
    }
    // A headless recording needs a script, so --record with --headless and --autoplay or --monkey
    // is refused here.
    if (o.record && o.headless && !o.script)
        return CommandLineError{"--record keeps a window session, or a headless one with --script"};
    if (o.fromLine && !o.script && !o.autoplayDir)
        return CommandLineError{"--from-line starts a script later: give --script or --autoplay"};
    if (seedGiven && !o.monkeyEvents)
        return CommandLineError{"--seed seeds the monkey; give --monkey N too"};
    // A --from-line beside --monkey has no separate check: alone it fails the test above, and with
    // a script or an autoplay it fails this one.
    if (o.monkeyEvents && (o.script || o.seconds || o.autoplayDir))
        return CommandLineError{
            "--monkey plays on its own; it takes neither --script, --seconds nor --autoplay"};
    if (o.script && o.seconds)
        return CommandLineError{"--seconds runs without a script; give --script or --seconds, not both"};
    if (o.autoplayDir && (o.script || o.seconds))
        return CommandLineError{"--autoplay plays on its own; it takes neither --script nor --seconds"};
    if (o.autoplayDir) {
        // The autoplay plays a new game and keeps it beside its screenshots, away from the
        // player's own progress and pictures, unless told otherwise.
        if (!dataGiven) {
            // With --autoplay out and neither folder named, the data goes to out/data and the
            // pictures to out/pictures.
            o.dataDir = *o.autoplayDir / "data";
            // Only the autoplay's own folder is marked for emptying. A folder named with --data is
            // left unmarked, and a start with --from-line keeps what an earlier run stored.
            o.freshData = !o.fromLine;
        }
        if (!picturesGiven)
            o.picturesDir = *o.autoplayDir / "pictures";
    }
    return o;
}

} // namespace

std::variant<DriverOptions, CommandLineError> parseCommandLine(const std::vector<std::string>& args,
                                                               const std::filesystem::path& defaultAssets) {
    auto parsed = parseArguments(args, defaultAssets);
    // A refusal echoes the values it refuses, which may hold line breaks: it stays one line.
    if (auto* error = std::get_if<CommandLineError>(&parsed))
        error->message = engine::oneLine(error->message);
    return parsed;
}

} // namespace tovi
