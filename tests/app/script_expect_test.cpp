// Expect: the operators on numbers, text and lists, and the state line and dump they read.
#include "Expectation.h"
#include "NodeDump.h"
#include "ScriptError.h"
#include "TestHost.h"

using namespace tovi;
using namespace tovi::test;
using json = nlohmann::ordered_json;

namespace {

// Tests the expect command at two levels. First an Expectation is parsed from bare words and held
// against JSON values; later whole scripts run, and their expect lines read the host's state
// fields or the fields of a node. The helper sends its words through the tokenizer before the
// parser, because quotes carry meaning: == 3 asks for a number and == "3" for text. The script
// tests must fill the host or the scene before they run, and they check the printed state line or
// dump as well.
Expectation expectation(const std::string& words) {
    return Expectation::parse(tokenize(words));
}

struct ExpectCase {
    // The JSON type counts, not just the look of the value: the number 3 and the text "3" are
    // unequal in both directions.
    json actual;
    // Operator and operand only; the path or state field that comes before them in a script line
    // is left out.
    const char* test;
    bool holds;
};

TEST(ScriptExpect, ComparesNumbersTextBooleansAndLists) {
    // The tolerance works on all six comparisons. 3.005 is 0.005 away from 3, so ==, <= and >=
    // hold while !=, < and > do not; 3.02 is outside the band and counts as greater. List tests
    // need a list: on the text "a" both has a and !has b fail, and count a == 0 fails on null
    // though it would hold on an empty list.
    const ExpectCase cases[] = {
        // numbers are equal within 0.01; orderings agree with that equality
        {3.004, "== 3", true},
        {3.02, "== 3", false},
        {3.0, "!= 3.5", true},
        {3.005, "!= 3", false},
        {2.9, "< 3", true},
        {2.995, "< 3", false},
        {3.005, "<= 3", true},
        {3.02, "<= 3", false},
        {3.02, "> 3", true},
        {3.005, "> 3", false},
        {2.995, ">= 3", true},
        {2.9, ">= 3", false},
        {-4, "< -3.5", true},
        // text, bare or quoted
        {"MAP_SCENE", "== MAP_SCENE", true},
        {"MAP_SCENE", "== \"MAP_SCENE\"", true},
        {"Tapped 2 times", "== \"Tapped 2 times\"", true},
        {"MAP", "== MAP_SCENE", false},
        {"MAP", "!= MAP_SCENE", true},
        {"3", "== 3", false},
        {3, "== \"3\"", false},
        // booleans, and booleans against 1 / 0
        {true, "== true", true},
        {false, "== true", false},
        {false, "!= true", true},
        {true, "== 1", true},
        {1, "== true", true},
        // null
        {nullptr, "== null", true},
        {0, "== null", false},
        {"", "== null", false},
        {nullptr, "!= null", false},
        {nullptr, "== 0", false},
        // lists
        {json{"a", "b", "a"}, "has a", true},
        {json{"a", "b", "a"}, "has c", false},
        {json{"a", "b", "a"}, "!has c", true},
        {json{"a", "b", "a"}, "!has a", false},
        {json{"a", "b", "a"}, "count a == 2", true},
        {json{"a", "b", "a"}, "count a > 2", false},
        {json{"a", "b", "a"}, "count c == 0", true},
        {json::array(), "count c == 0", true},
        {json{1, 2}, "has 2", true},
        {json{1, 2}, "has \"2\"", false},
        {"a", "has a", false},
        {"a", "!has b", false},
        {nullptr, "count a == 0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expectation(c.test).holds(c.actual), c.holds) << c.actual.dump() << " " << c.test;
}

// Here the parser itself must throw, before there is a value to compare. The words cover missing
// and surplus operands, orderings against something other than a number, a count without a full
// comparison, and a quoted "==", which is text and so no operator.
TEST(ScriptExpect, RefusesTestsThatAreNotOne) {
    for (const char* words : {"", "==", "== 1 2", "~ 1", "< text", ">= null", "has", "has a b", "count a",
                              "count a == b", "count a ~ 1", "\"==\" 1"})
        EXPECT_THROW(expectation(words), ScriptError) << words;
}

class ScriptState : public ScriptFixture {};

// The same count is asked twice to show that an expect reads the java list without emptying it.
// The state command prints the list and then clears it, which is why the !has on the last line
// holds.
TEST_F(ScriptState, LinesStartWithTheTimeAndResetTheHostsLists) {
    host.stateFields["coins"] = 25;
    host.stateFields["java"] = {"getSDPictures", "savePrintScreen"};
    EXPECT_EQ(run("wait 0.5\n"
                  "expect state.time == 0.5\n"
                  "expect state.java count savePrintScreen == 1\n"
                  "expect state.java count savePrintScreen == 1\n"
                  "state\n"
                  "expect state.java !has savePrintScreen\n"),
              ScriptStatus::Ok)
        << err.str();
    // The state line keeps the list as it was before the reset.
    EXPECT_EQ(out.str(), "{\"time\":0.5,\"coins\":25,\"java\":[\"getSDPictures\",\"savePrintScreen\"]}\n");
    // The four expects also read the state, yet the count stays at 1, for the single state
    // command.
    EXPECT_EQ(host.reports, 1);
}

TEST_F(ScriptState, FieldsInListsArePickedById) {
    // The ids are numbers here and text in cards below; the part after # has to match both kinds.
    host.stateFields["trophies"] = {{{"id", 1}, {"open", false}, {"x", 12.5}},
                                    {{"id", 2}, {"open", true}, {"x", 40}}};
    host.stateFields["cards"] = {{{"id", "ren"}, {"open", true}}};
    EXPECT_EQ(run("expect state.trophies#2.open == true\n"
                  "expect state.trophies#1.open == false\n"
                  "expect state.trophies#1.x == 12.5\n"
                  "expect state.cards#ren.open == true\n"),
              ScriptStatus::Ok)
        << err.str();
    // The opposite of a line that has just passed, to show that the element's real value is
    // compared.
    EXPECT_EQ(run("expect state.trophies#1.open == true\n"), ScriptStatus::ExpectFailed);
}

class ScriptDump : public ScriptFixture {};

TEST_F(ScriptDump, PrintsTheSubtreeAndExpectReadsItsFields) {
    auto* root = add(scene, "root", 0, {200, 100}, {50, 60});
    host.roots["root"] = root;
    // The position is in the root's space, and the root stands at (50, 60) unscaled, so the box's
    // anchor lands at 50 + 10 = 60 and 60 + 20 = 80 in the world.
    auto* box = add(root, "box", 3, {40, 20}, {10, 20});
    // Anchor and scale differ between x and y, so a dump that swapped the axes would not pass.
    box->setAnchorPoint({0.5f, 0.25f});
    box->setScale(2, 0.5f);
    box->setTag(7);
    box->setOpacity(128);
    box->setVisible(false);
    // Left at its parent's origin, so its world place is the box's lower-left corner.
    add(box, "inner")->setRotation(30);

    EXPECT_EQ(run("dump root:box\n"), ScriptStatus::Ok) << err.str();
    // The alias is ordered_json, which keeps keys as they were printed; the plain json type would
    // sort them and make the order check below meaningless.
    const json dump = json::parse(out.str());
    std::vector<std::string> keys;
    for (auto it = dump.begin(); it != dump.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "name",   "tag",      "class", "visible", "opacity", "x",       "y",
                        "worldx", "worldy",   "width", "height",  "anchorx", "anchory", "scalex",
                        "scaley", "rotation", "z",     "texture", "text",    "percent", "children"}));
    EXPECT_EQ(dump["tag"], 7);
    EXPECT_EQ(dump["visible"], false);
    EXPECT_EQ(dump["opacity"], 128);
    EXPECT_EQ(dump["worldx"], 60); // the anchor's place in the world
    EXPECT_EQ(dump["worldy"], 80);
    EXPECT_EQ(dump["z"], 3);
    EXPECT_EQ(dump["texture"], nullptr);
    ASSERT_EQ(dump["children"].size(), 1u);
    EXPECT_EQ(dump["children"][0]["name"], "inner");
    // The anchor lies half of 40 * 2 = 80 from the left edge, so the corner is at 60 - 40 = 20.
    // Upwards it is a quarter of 20 * 0.5 = 10, which gives 80 - 2.5 = 77.5.
    EXPECT_EQ(dump["children"][0]["worldx"], 60 - 0.5 * 40 * 2); // the box's lower-left corner
    EXPECT_EQ(dump["children"][0]["worldy"], 80 - 0.25 * 20 * 0.5);
    // The only line break is the last character: a dump with children still takes one line.
    EXPECT_EQ(out.str().find('\n'), out.str().size() - 1);

    // An expect sees children as a number, while the dump holds the list itself. A path that leads
    // nowhere is an error for other fields, but exists answers 0 for it.
    EXPECT_EQ(run("expect root:box anchory == 0.25\n"
                  "expect root:box scaley == 0.5\n"
                  "expect root:box/inner rotation == 30\n"
                  "expect root:box class == Node\n"
                  "expect root:box visible == false\n"
                  "expect root:box children == 1\n"
                  "expect root:box exists == 1\n"
                  "expect root:box/gone exists == 0\n"
                  "expect root:box text == null\n"),
              ScriptStatus::Ok)
        << err.str();
}

} // namespace
