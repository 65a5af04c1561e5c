// The command line of tovi-care: what each option sets, and the lines that refuse it.
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace tovi;

namespace {

// Splits the line at whitespace as a plain shell would, but with no quoting: a value given here
// can't hold a space or a line break, and can't be empty. The words start with the first option,
// with no program name in front. The second argument is the assets folder used when the line names
// none.
std::variant<DriverOptions, CommandLineError> parse(const std::string& line) {
    std::vector<std::string> args;
    std::istringstream words(line);
    for (std::string w; words >> w;)
        args.push_back(w);
    return parseCommandLine(args, "/built/assets");
}

// For lines that must be accepted. A refusal is recorded as a failure with its message, but the
// test goes on with default options, so the variant is never read as the type it doesn't hold.
DriverOptions options(const std::string& line) {
    auto parsed = parse(line);
    if (auto* e = std::get_if<CommandLineError>(&parsed))
        ADD_FAILURE() << line << ": " << e->message;
    return std::get_if<DriverOptions>(&parsed) ? std::get<DriverOptions>(parsed) : DriverOptions{};
}

TEST(DriverCommandLine, DefaultsToTheBuiltAssetsAndTheHeadlessSize) {
    const DriverOptions o = options("--headless");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.width, 1024);
    EXPECT_EQ(o.height, 680);
    EXPECT_EQ(o.assetsDir, "/built/assets");
    EXPECT_TRUE(o.dataDir.empty());
    // The script is optional, so this checks that none was given, which differs from an empty
    // path.
    EXPECT_FALSE(o.script);
    EXPECT_FALSE(o.seconds);
    EXPECT_FALSE(o.picturesDir.empty());
}

TEST(DriverCommandLine, SetsWhatEachOptionSays) {
    // The assets folder must exist or the line is refused, hence "/". Two --store and two
    // --java-missing options are given to show that repeats add up instead of replacing each
    // other.
    const DriverOptions o =
        options("--headless --script s.txt --size 1280x720 --assets / --data d "
                "--store trophy1_open=true --store coin=25 --pictures p "
                "--java-missing getSDPictures --java-missing savePrintScreen --java-empty-path");
    EXPECT_EQ(o.script, std::filesystem::path("s.txt"));
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_EQ(o.assetsDir, "/");
    EXPECT_EQ(o.dataDir, "d");
    // Seeds keep the order of the line and stay text: "25" is checked as a value but not converted
    // here.
    EXPECT_EQ(o.storeSeeds,
              (std::vector<std::pair<std::string, std::string>>{{"trophy1_open", "true"}, {"coin", "25"}}));
    EXPECT_EQ(o.picturesDir, "p");
    EXPECT_EQ(o.javaMissing, (std::vector<std::string>{"getSDPictures", "savePrintScreen"}));
    EXPECT_TRUE(o.javaEmptyPath);
    EXPECT_EQ(options("--headless --seconds 2.5").seconds, 2.5);
    EXPECT_EQ(options("--headless --autoplay shots").autoplayDir, std::filesystem::path("shots"));
    EXPECT_FALSE(options("--size 800x600").headless);
    // The seed is 2^64 - 1, the largest unsigned 64-bit value; reading it through a signed type
    // would lose it.
    const DriverOptions monkey = options("--headless --monkey 500 --seed 18446744073709551615");
    EXPECT_EQ(monkey.monkeyEvents, 500);
    EXPECT_EQ(monkey.monkeySeed, 18446744073709551615ull);
    // Without --seed the monkey still gets a fixed seed, 1, so a plain run can be repeated.
    EXPECT_EQ(options("--headless --monkey 3").monkeySeed, 1u);
    // No renderer given stays distinguishable from an explicit choice of software.
    EXPECT_FALSE(options("--headless").renderer);
    EXPECT_EQ(options("--renderer software").renderer, RendererKind::Software);
    EXPECT_EQ(options("--headless --renderer gles").renderer, RendererKind::Gles);
    const DriverOptions replay =
        options("--headless --script r.txt --java-shows --from-line 40 --record again.txt");
    EXPECT_TRUE(replay.javaShows);
    EXPECT_EQ(replay.fromLine, 40);
    EXPECT_EQ(replay.record, std::filesystem::path("again.txt"));
    // A window session records without a script; a headless one must have --script, as the
    // refusals below show.
    EXPECT_EQ(options("--record window.txt").record, std::filesystem::path("window.txt"));
}

TEST(DriverCommandLine, TheAutoplayKeepsItsGameAndPicturesBesideItsScreenshots) {
    // With only --autoplay, both folders are derived from its value: "shots" gives "shots/data"
    // and "shots/pictures". The data folder then counts as fresh.
    const DriverOptions fresh = options("--headless --autoplay shots");
    EXPECT_EQ(fresh.dataDir, std::filesystem::path("shots/data"));
    EXPECT_EQ(fresh.picturesDir, std::filesystem::path("shots/pictures"));
    EXPECT_TRUE(fresh.freshData);
    // The run after a restart finds the same game; a folder given is the player's to keep.
    EXPECT_FALSE(options("--headless --autoplay shots --from-line 9").freshData);
    // Given folders replace the derived ones, and freshData turns off even though no --from-line
    // is present.
    const DriverOptions given = options("--headless --autoplay shots --data d --pictures p");
    EXPECT_EQ(given.dataDir, std::filesystem::path("d"));
    EXPECT_EQ(given.picturesDir, std::filesystem::path("p"));
    EXPECT_FALSE(given.freshData);
}

TEST(DriverCommandLine, RefusesLinesItCannotRun) {
    const std::pair<const char*, const char*> cases[] = {
        {"--headless --fast", "unknown option \"--fast\""},
        {"--headless --script", "--script needs a value"},
        {"--headless --size 1280", "--size needs WxH"},
        {"--headless --size 0x720", "--size needs WxH"},
        {"--headless --size axb", "--size needs WxH"},
        {"--headless --store coin", "--store needs KEY=VALUE"},
        {"--headless --store =3", "--store needs KEY=VALUE"},
        {"--headless --store coin=many", "true, false or a whole number"},
        {"--headless --store coin=99999999999", "coin: 99999999999 is out of range"},
        {"--headless --store trophy1_x=-2147483649", "from -2147483648 to 2147483647"},
        {"--headless --seconds -1", "--seconds needs a number"},
        {"--headless --seconds soon", "--seconds needs a number"},
        {"--headless --seconds 1e9", "from 0 to 3600"},
        {"--headless --assets /no/such/folder", "--assets /no/such/folder: no such folder"},
        {"--headless --monkey 0", "--monkey needs a number of events from 1"},
        {"--headless --monkey 10 --seed -1", "--seed needs a whole number"},
        {"--headless --seed 4", "give --monkey N too"},
        {"--renderer vulkan", "--renderer needs software or gles"},
        {"--monkey 10", "--monkey needs --headless"},
        {"--headless --monkey 10 --script s.txt", "--monkey plays on its own"},
        {"--script s.txt", "--script needs --headless"},
        {"--seconds 3", "--seconds needs --headless"},
        {"--headless --script s.txt --seconds 3", "not both"},
        {"--headless --autoplay d --script s.txt", "--autoplay plays on its own"},
        {"--script s.txt --from-line 3", "--script needs --headless"},
        {"--from-line 3", "--from-line needs --headless"},
        {"--headless --from-line 3", "give --script or --autoplay"},
        {"--headless --script s.txt --from-line 0", "--from-line needs a line number from 1"},
        {"--headless --record r.txt", "--record keeps a window session, or a headless one with --script"},
    };
    for (const auto& [line, message] : cases) {
        auto parsed = parse(line);
        const auto* e = std::get_if<CommandLineError>(&parsed);
        // An accepted line leaves no error to read, so the test stops here before the pointer is
        // used; the later cases then don't run. The checks below only record a failure and go on.
        ASSERT_NE(e, nullptr) << line;
        EXPECT_NE(e->message.find(message), std::string::npos) << line << ": " << e->message;
        EXPECT_EQ(e->message.find('\n'), std::string::npos) << line;
    }
}

TEST(DriverCommandLine, ARefusedValueIsEchoedWithItsLineBreaksEscaped) {
    // The arguments are ready-made vectors because parse() would split "10\nx10" into two words.
    // In the expected text "\\n" is a backslash followed by the letter n. For --store only the
    // part after "=" is echoed, so "coin=1\r\n2" shows as "1\r\n2" in escaped form.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--headless", "--size", "10\nx10"}, "got \"10\\nx10\""},
        {{"--headless", "--store", "coin=1\r\n2"}, "got \"1\\r\\n2\""},
        {{"--headless", "--fa\nst"}, "unknown option \"--fa\\nst\""},
        {{"--headless", "--assets", "no\nfolder"}, "--assets no\\nfolder: no such folder"},
    };
    for (const auto& [args, message] : cases) {
        auto parsed = parseCommandLine(args, "/built/assets");
        const auto* e = std::get_if<CommandLineError>(&parsed);
        ASSERT_NE(e, nullptr) << args.back();
        EXPECT_NE(e->message.find(message), std::string::npos) << e->message;
        // Looks for either character, so a lone carriage return left in the message fails too.
        EXPECT_EQ(e->message.find_first_of("\r\n"), std::string::npos) << e->message;
    }
}

} // namespace
