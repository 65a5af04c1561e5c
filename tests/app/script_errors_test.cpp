// How a script run ends: the exit status and the reason printed with the line number.
#include "TestHost.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace tovi;
using namespace tovi::test;

namespace {

// Runs short scripts against a small fixed scene and checks the status they end with and what they
// print. Each row of kEnds goes through the one parameterised test, which builds the scene, runs
// the script and looks for the row's texts on the error stream. Malformed covers both lines that
// cannot be parsed and lines that fail only when reached, such as a path that leads nowhere;
// ExpectFailed is kept for a well-formed expect whose value differs. The ScriptRun tests add what
// the table does not look at: how far a script got before it stopped, and the limit on its size.
struct EndCase {
    const char* what;
    const char* script;
    ScriptStatus status;
    std::vector<const char*> printed; // all must appear on the error stream
};

// GoogleTest finds this by argument type and prints the case's description in place of the
// struct's raw bytes.
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.what;
}

// The fixture's base is already fixed by ScriptFixture, so the parameter comes in through
// WithParamInterface rather than TestWithParam.
class ScriptEnds : public ScriptFixture, public ::testing::WithParamInterface<EndCase> {};

const EndCase kEnds[] = {
    {"every line runs",
     "# a comment\n\nwait 0.1\ntap 5,5\n  \nexpect root:box width == 40\n",
     ScriptStatus::Ok,
     {}},
    {"an unknown command",
     "wait 1\nfly 3,4\n",
     ScriptStatus::Malformed,
     {"line 2:", "unknown command \"fly\""}},
    {"a point without a comma", "tap 3;4\n", ScriptStatus::Malformed, {"line 1:", "bad point \"3;4\""}},
    {"a point with a bad shift", "tap 3,4+1\n", ScriptStatus::Malformed, {"line 1:", "bad point"}},
    {"a time that is no number", "wait soon\n", ScriptStatus::Malformed, {"line 1:", "bad time \"soon\""}},
    {"a negative time", "wait -1\n", ScriptStatus::Malformed, {"line 1:", "bad time"}},
    {"a drag of no steps", "drag 1,1 2,2 0\n", ScriptStatus::Malformed, {"line 1:", "bad step count"}},
    {"a drag of more steps than an hour has frames",
     "drag 1,1 2,2 2000000000\n",
     ScriptStatus::Malformed,
     {"line 1:", "bad step count"}},
    {"a wait of more than an hour", "wait 1e9\n", ScriptStatus::Malformed, {"line 1:", "from 0 to 3600"}},
    {"a wait beyond the frame counter", "wait 1.6e17\n", ScriptStatus::Malformed, {"line 1:", "bad time"}},
    {"a point that is not a number", "tap nan,nan\n", ScriptStatus::Malformed, {"line 1:", "bad point"}},
    {"a point beyond float range", "tap 1e39,5\n", ScriptStatus::Malformed, {"line 1:", "bad point"}},
    {"a shift that is not a number", "tap 5,5+inf,0\n", ScriptStatus::Malformed, {"line 1:", "bad point"}},
    {"an expected text that is not unicode",
     "expect root:box name == \"\x8a\x8a\"\n",
     ScriptStatus::ExpectFailed,
     {"line 1:", "expected == \"\xEF\xBF\xBD\xEF\xBF\xBD\""}},
    {"a byte order mark before the first line", "\xEF\xBB\xBFwait 0.1\ntap 5,5\n", ScriptStatus::Ok, {}},
    {"a touch id that is no number",
     "down 1,1 finger\n",
     ScriptStatus::Malformed,
     {"line 1:", "bad touch id"}},
    {"too many words", "tap 1,1 2,2\n", ScriptStatus::Malformed, {"line 1:", "expected tap P"}},
    {"a key other than back", "key home\n", ScriptStatus::Malformed, {"line 1:", "unknown key \"home\""}},
    {"a path without a root", "dump box\n", ScriptStatus::Malformed, {"line 1:", "bad path \"box\""}},
    {"a path with an empty segment",
     "dump root:a//b\n",
     ScriptStatus::Malformed,
     {"line 1:", "empty segment"}},
    {"a path that does not resolve",
     "\n# c\ntap @root:missing\n",
     ScriptStatus::Malformed,
     {"line 3:", "root:missing does not resolve", "no child \"missing\" under root:"}},
    {"an unknown root", "dump nowhere:box\n", ScriptStatus::Malformed, {"line 1:", "no root \"nowhere\""}},
    {"a field on a path that does not resolve",
     "expect root:missing width == 1\n",
     ScriptStatus::Malformed,
     {"line 1:", "does not resolve"}},
    {"an unknown field",
     "expect root:box colour == 1\n",
     ScriptStatus::Malformed,
     {"line 1:", "unknown field \"colour\""}},
    {"an unknown operator",
     "expect state.taps ~ 3\n",
     ScriptStatus::Malformed,
     {"line 1:", "unknown operator \"~\""}},
    {"an ordering against text",
     "expect root:box width < big\n",
     ScriptStatus::Malformed,
     {"line 1:", "< needs a number"}},
    {"an unterminated quote",
     "expect state.scene == \"MAP\n",
     ScriptStatus::Malformed,
     {"line 1:", "unterminated quote"}},
    {"a state field that is not there",
     "expect state.nothing == 1\n",
     ScriptStatus::Malformed,
     {"line 1:", "state has no field \"nothing\""}},
    {"a list element with no such id",
     "expect state.trophies#9.open == true\n",
     ScriptStatus::Malformed,
     {"line 1:", "no element with id 9"}},
    {"an unknown java callback",
     "java onSomething\n",
     ScriptStatus::Malformed,
     {"line 1:", "unknown java callback \"onSomething\""}},
    {"a drop shift with no drag copy",
     "tap 5,5~drop(1,1)\n",
     ScriptStatus::Malformed,
     {"line 1:", "needs a drag copy"}},
    {"a screenshot with no renderer",
     "screenshot x.png\n",
     ScriptStatus::Malformed,
     {"line 1:", "no renderer"}},
    {"an expected value that is not a number",
     "expect root:box width == nan\n",
     ScriptStatus::Malformed,
     {"line 1:", "bad value \"nan\": a number in an expect must be finite"}},
    {"an ordering against infinity",
     "expect root:box width < inf\n",
     ScriptStatus::Malformed,
     {"line 1:", "\"inf\""}},
    {"a count against infinity",
     "expect state.java count getSDPictures <= -inf\n",
     ScriptStatus::Malformed,
     {"line 1:", "\"-inf\""}},
    {"a list item that is not a number",
     "expect state.java has nan\n",
     ScriptStatus::Malformed,
     {"line 1:", "nan"}},
    {"control characters in an echoed word",
     "wait 1\nfl\x0by\x1b[2J 3,4\n",
     ScriptStatus::Malformed,
     {"line 2:", "unknown command \"fl\\x0by\\x1b[2J\""}},
    {"a failed expect on a node",
     "expect root:box width == 40\nexpect root:box width == 99\n",
     ScriptStatus::ExpectFailed,
     {"line 2:", "expected == 99", "actual 40"}},
    {"a failed expect on text",
     "expect root:box name == \"crate\"\n",
     ScriptStatus::ExpectFailed,
     {"line 1:", "expected == \"crate\"", "actual \"box\""}},
    {"a failed expect on a list",
     "expect state.java has savePrintScreen\n",
     ScriptStatus::ExpectFailed,
     {"line 1:", "expected has \"savePrintScreen\"", "actual [\"getSDPictures\"]"}},
    {"a failed count",
     "expect state.java count getSDPictures > 1\n",
     ScriptStatus::ExpectFailed,
     {"line 1:", "expected count \"getSDPictures\" > 1", "actual count 1"}},
    {"an end without a block",
     "wait 0.1\nend\n",
     ScriptStatus::Malformed,
     {"line 2:", "end without if or repeat"}},
    {"a block without an end",
     "repeat 2\nif root:box width == 40\nend\n",
     ScriptStatus::Malformed,
     {"line 1:", "this block has no end"}},
    {"a repeat of no times", "repeat 0\nend\n", ScriptStatus::Malformed, {"line 1:", "bad repeat count"}},
    {"an if without a test", "if root:box\nend\n", ScriptStatus::Malformed, {"line 1:", "expected a field"}},
    {"options after another line",
     "wait 0.1\noptions --size 10x10\n",
     ScriptStatus::Malformed,
     {"line 2:", "options come before every other line"}},
    {"an option that no session starts with",
     "options --data somewhere\n",
     ScriptStatus::Malformed,
     {"line 1:", "\"--data\" is not a starting option"}},
    {"a starting option with a bad value",
     "options --store coin=lots\n",
     ScriptStatus::Malformed,
     {"line 1:", "--store coin:"}},
    {"options in a run whose game has started",
     "options --size 10x10\n",
     ScriptStatus::Malformed,
     {"line 1:", "take effect only before the game starts"}},
    {"a restart inside a block",
     "repeat 1\nrestart\nend\n",
     ScriptStatus::Malformed,
     {"line 2:", "restart cannot stand inside a block"}},
    {"at with no event", "at 3 wait 1\n", ScriptStatus::Malformed, {"line 1:", "at FRAME takes an event"}},
    {"at frame 0", "at 0 down 1,1\n", ScriptStatus::Malformed, {"line 1:", "bad frame number"}},
    {"a frame that has run",
     "wait 0.1\nframe 2\n",
     ScriptStatus::Malformed,
     {"line 2:", "frame 2 has already run"}},
    {"an event at a frame that has run",
     "wait 0.1\nat 3 up 1,1\n",
     ScriptStatus::Malformed,
     {"line 2:", "frame 2 has already run"}},
    {"a frame that cannot come in the background",
     "background\nframe 5\n",
     ScriptStatus::Malformed,
     {"line 2:", "cannot come: the app is in the background"}},
    {"a failing line inside a block names its own line",
     "repeat 2\nwait 0.1\nexpect root:box width == 99\nend\n",
     ScriptStatus::ExpectFailed,
     {"line 3: expect failed"}},
    {"a failing line names the step it was in",
     "step the box is measured\nexpect root:box width == 99\n",
     ScriptStatus::ExpectFailed,
     {"step \"the box is measured\" failed: line 2: expect failed"}},
    {"a failed exists",
     "expect root:missing exists == 1\n",
     ScriptStatus::ExpectFailed,
     {"line 1:", "actual 0"}},
};

TEST_P(ScriptEnds, WithTheStatusAndTheReasonOfItsLine) {
    const EndCase& c = GetParam();
    auto* root = add(scene, "root");
    // The 40 is the width that passing rows expect and failing rows see as "actual 40"; the name
    // "box" is likewise quoted in the failed text comparison.
    add(root, "box", 0, {40, 20});
    host.roots["root"] = root;
    // A list with the single id 1, so that trophies#9 finds a list but no such element in it.
    host.stateFields["trophies"] = {{{"id", 1}, {"open", true}}};
    // One entry, so "count getSDPictures > 1" fails with an actual count of 1, and the failed
    // "has" prints the whole list.
    host.stateFields["java"] = {"getSDPictures"};
    EXPECT_EQ(run(c.script), c.status) << err.str();
    // Each text is looked for on its own, so neither the order of the texts nor the wording
    // between them is checked.
    for (const char* text : c.printed)
        EXPECT_NE(err.str().find(text), std::string::npos) << "missing \"" << text << "\" in: " << err.str();
    // The rows that end Ok list no texts, so the loop above tests nothing for them; this makes
    // sure that a good script prints no error at all.
    if (c.status == ScriptStatus::Ok) {
        EXPECT_EQ(err.str(), "");
    }
}

// GoogleTest accepts only letters, digits and underscores in a case's name and needs each to be
// unique, so the description is joined into one capitalised word: "a drag of no steps" becomes
// ADragOfNoSteps. Only spaces are dropped, so a description with a comma or a hyphen would give an
// invalid name.
INSTANTIATE_TEST_SUITE_P(Script, ScriptEnds, ::testing::ValuesIn(kEnds), [](const auto& info) {
    std::string name;
    bool upper = true;
    for (const char* p = info.param.what; *p; ++p) {
        if (*p == ' ') {
            upper = true;
            continue;
        }
        // toupper is undefined for negative values, which a plain char can hold, hence the cast to
        // unsigned char. A digit passes through unchanged: "at frame 0" becomes AtFrame0.
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
        upper = false;
    }
    return name;
});

class ScriptRun : public ScriptFixture {};

TEST_F(ScriptRun, StopsBeforeAnyLineRunsWhenALineIsMalformed) {
    host.roots["root"] = add(scene, "root");
    // The bad word is on the last line, yet neither the wait nor the log before it may take
    // effect: the whole script is parsed first. No frame has run and nothing is printed.
    EXPECT_EQ(run("wait 1\nlog hello\nbogus\n"), ScriptStatus::Malformed);
    EXPECT_EQ(frames(), 0u);
    EXPECT_EQ(out.str(), "");
}

TEST_F(ScriptRun, AScriptBeyondItsBoundIsOneLineAndMalformedBeforeAnyLineRuns) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tovi-script-bound-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string line = "log x\n";
    std::string text;
    // Stops at the first size over the bound, so the file exceeds it by at most one line. For 4
    // MiB, 4194304 bytes, that is 699051 lines of 6 bytes, or 4194306. Every line is a valid log,
    // so the size is the only reason to refuse the script, and a log that ran would show in out.
    while (text.size() <= ScriptRunner::kMaxScriptBytes)
        text += line;
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // runner opens it. Binary mode keeps each line at the 6 bytes counted above.
    std::ofstream(dir / "long.txt", std::ios::binary) << text;
    struct Case {
        std::filesystem::path file;
        const char* printed;
    };
    const Case cases[] = {
        {dir / "long.txt", "long.txt: larger than 4 MiB\n"},
        // A stream without end, as a device or a pipe can be, is held to the same bound.
        {"/dev/zero", "cannot read the script /dev/zero: larger than 4 MiB\n"},
    };
    for (const Case& c : cases) {
        // Both streams belong to the fixture and are shared by the cases; without emptying them
        // the second case would also see the first one's message.
        out.str("");
        err.str("");
        ScriptRunner runner(host, out, err);
        EXPECT_EQ(runner.runFile(c.file), ScriptStatus::Malformed) << c.file;
        EXPECT_EQ(out.str(), "") << c.file;
        const std::string printed = err.str();
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
        // Exactly one newline means that one message was printed, with no further complaint about
        // the lines of the script.
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    }
    // The checks in the loop are EXPECTs, which carry on after a failure, so the folder is removed
    // even when a case fails.
    std::filesystem::remove_all(dir);
}

TEST_F(ScriptRun, StopsAtTheExpectThatFails) {
    host.roots["root"] = add(scene, "root");
    // Unlike a malformed line, a failing expect is found only when it is reached, so the log
    // before it has printed and the one after it has not. "root:" with nothing behind the colon
    // names the root node itself.
    EXPECT_EQ(run("log before\nexpect root: width == 5\nlog after\n"), ScriptStatus::ExpectFailed);
    EXPECT_EQ(out.str(), "before\n");
}

} // namespace
