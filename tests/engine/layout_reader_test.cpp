// The layout reader: every field and type, defaults, child order, name mapping through the
// search paths, and one clear log line with a stand-in node for each kind of fault.
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/LayoutReader.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressBar.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

#include "TestLog.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Feeds layouts to the reader, some written into a temporary asset folder and some from the test
// data, and checks the nodes and log lines that come out. The fixture points the shared file
// lookup at its own folder and restores the old paths afterwards. loadText() stores JSON where the
// reader will look and loads it, so a test supplies only text, while captured gathers what is
// logged. writeFile() makes missing parent folders and replaces an older file of the same name,
// which lets one test load many texts in turn.
void writeFile(const fs::path& file, const std::string& content) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

// Keeps the order of getChildren(), with repeated and empty names left in, so one comparison
// checks order, count and names together.
std::vector<std::string> childNames(const Node& n) {
    std::vector<std::string> out;
    for (auto& c : n.getChildren())
        out.push_back(c->getName());
    return out;
}

class LayoutReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        // Pictures of earlier tests (and names that failed) must not carry over.
        TextureCache::instance().clear();
        dir = makeTestTempDir("tovi-layout");
        savedDefault = files().defaultPath();
        // A copy is needed, because the shared list is cleared two lines further on.
        savedPaths = files().searchPaths();
        files().setDefaultPath(dir);
        files().clearSearchPaths();
        // Layouts are found in the test data through this path, while the pictures and particle
        // files they name come from the temporary folder.
        files().addSearchPath(TOVI_TEST_DATA_DIR "/layouts");
        fs::create_directories(dir / "pics");
        // The 40 by 20 of this picture is the size the tests expect of sprites and bars that show
        // it.
        ASSERT_TRUE(Image(40, 20, 255, 0, 0, 255).savePng(dir / "pics/a.png"));
        // The limit of 10 particles is read back by a later test as proof that this file was
        // opened.
        writeFile(dir / "fx/sparks.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><integer>10</integer>
  <key>textureFileName</key><string>pics/a.png</string>
</dict></plist>)");
    }
    void TearDown() override {
        files().setDefaultPath(savedDefault);
        // Adding only appends, so the test's own paths have to go before the saved ones return in
        // their old order.
        files().clearSearchPaths();
        for (auto& p : savedPaths)
            files().addSearchPath(p);
        fs::remove_all(dir);
        Director::reset();
    }
    static FileUtils& files() { return FileUtils::instance(); }
    // Writes a layout under the asset root and loads it by the name the game uses.
    RefPtr<Node> loadText(const std::string& json, const std::string& name = "t.csb") {
        // The reader's own mapping picks the file name: "t.csb" is written as t.json. Repeated
        // calls replace that file, so the tables below count on the reader reading it anew each
        // time.
        writeFile(dir / LayoutReader::fileNameFor(name), json);
        return LayoutReader::load(name);
    }

    const std::vector<LogCapture::Entry>& logged() const { return captured.entries(); }

    fs::path dir;
    fs::path savedDefault;
    std::vector<std::string> savedPaths;
    // Lives as long as the fixture, so lines add up over several loads until a test calls clear().
    LogCapture captured;
};

} // namespace

TEST_F(LayoutReaderTest, AFileThatSetsEveryFieldBuildsThemAll) {
    auto root = LayoutReader::load("every_field.csb");
    ASSERT_TRUE(root);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(logged().empty()) << logged().front().text;
    EXPECT_EQ(root->getName(), "screen");
    EXPECT_EQ(root->getTag(), 9);
    EXPECT_EQ(root->getContentSize(), Size(680, 1024)) << "the root takes the layout's size";
    EXPECT_EQ(childNames(*root), (std::vector<std::string>{"blank", "score", "bar", "panel", "sparks"}))
        << "in z order";

    Node* panel = root->getChildByName("panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->className(), "Node");
    EXPECT_EQ(panel->getTag(), 3);
    EXPECT_EQ(panel->getPosition(), Vec2(100, 50));
    EXPECT_EQ(panel->getAnchorPoint(), Vec2(0.25f, 0.75f));
    EXPECT_EQ(panel->getContentSize(), Size(300, 200));
    EXPECT_FLOAT_EQ(panel->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(panel->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(panel->getRotation(), 30.0f);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->getOpacity(), 128);
    EXPECT_EQ(panel->getColor(), (Color3B{10, 20, 30}));
    EXPECT_EQ(panel->getLocalZOrder(), 2);

    // The cast gives null for any other type, so the assertion checks both that the child was
    // found and that it was built as a sprite.
    auto* face = dynamic_cast<Sprite*>(panel->getChildByName("face"));
    ASSERT_TRUE(face);
    EXPECT_EQ(face->getFileName(), "pics/a.png");
    EXPECT_EQ(face->getContentSize(), Size(40, 20)) << "a sprite takes its picture's size";
    EXPECT_FLOAT_EQ(face->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(face->getScaleY(), 1.5f) << "one scale value sets both";

    Node* blank = root->getChildByName("blank");
    ASSERT_TRUE(dynamic_cast<Sprite*>(blank));
    EXPECT_EQ(blank->getContentSize(), Size(12, 34)) << "a sprite without a picture takes 'size'";

    auto* score = dynamic_cast<Label*>(root->getChildByName("score"));
    ASSERT_TRUE(score);
    EXPECT_EQ(score->getString(), "Score 12");
    EXPECT_FLOAT_EQ(score->getFontSize(), 30);
    EXPECT_EQ(score->getColor(), (Color3B{255, 0, 0}));
    // The exact width depends on the font, so the test asks only that there is one.
    EXPECT_GT(score->getContentSize().width, 0) << "a label takes the size of its text";

    auto* bar = dynamic_cast<ProgressBar*>(root->getChildByName("bar"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->getFileName(), "pics/a.png");
    EXPECT_EQ(bar->getContentSize(), Size(40, 20));
    EXPECT_FLOAT_EQ(bar->getPercent(), 37.5f);

    auto* sparks = dynamic_cast<ParticleSystem*>(root->getChildByName("sparks"));
    ASSERT_TRUE(sparks);
    EXPECT_EQ(sparks->getFileName(), "fx/sparks.plist");
    EXPECT_EQ(sparks->getTotalParticles(), 10) << "the particle file was read";
    EXPECT_EQ(sparks->getPosition(), Vec2(7, 8));
}

TEST_F(LayoutReaderTest, UnsetFieldsTakeTheirDocumentedDefaults) {
    struct Case {
        const char* what;
        const char* node;
        Vec2 anchor;
        Size size;
    };
    const Case cases[] = {
        {"a node without a type is a plain node", R"({})", {0, 0}, {0, 0}},
        {"a plain node", R"({"type": "node"})", {0, 0}, {0, 0}},
        {"a sprite with a picture", R"({"type": "sprite", "picture": "pics/a.png"})", {0.5f, 0.5f}, {40, 20}},
        {"a sprite's picture wins over 'size'",
         R"({"type": "sprite", "picture": "pics/a.png", "size": [5, 5]})",
         {0.5f, 0.5f},
         {40, 20}},
        {"an empty sprite", R"({"type": "sprite"})", {0.5f, 0.5f}, {0, 0}},
        {"an empty label takes 'size'", R"({"type": "label", "size": [50, 10]})", {0.5f, 0.5f}, {50, 10}},
        {"a progress bar", R"({"type": "progress", "picture": "pics/a.png"})", {0.5f, 0.5f}, {40, 20}},
        {"a particle system", R"({"type": "particle", "file": "fx/sparks.plist"})", {0.5f, 0.5f}, {0, 0}},
    };
    for (const Case& c : cases) {
        // The node under test is the only child and not the root, because a root takes the
        // layout's size, which would hide the node's own default.
        auto root = loadText(std::string(R"({"root": {"children": [)") + c.node + "]}}");
        ASSERT_EQ(root->getChildrenCount(), 1u) << c.what;
        Node* n = root->getChildren()[0];
        EXPECT_EQ(n->getAnchorPoint(), c.anchor) << c.what;
        EXPECT_EQ(n->getContentSize(), c.size) << c.what;
        EXPECT_EQ(n->getName(), "") << c.what;
        EXPECT_EQ(n->getTag(), 0) << c.what;
        EXPECT_EQ(n->getPosition(), Vec2(0, 0)) << c.what;
        EXPECT_EQ(n->getScaleX(), 1.0f) << c.what;
        EXPECT_EQ(n->getScaleY(), 1.0f) << c.what;
        EXPECT_EQ(n->getRotation(), 0.0f) << c.what;
        EXPECT_TRUE(n->isVisible()) << c.what;
        EXPECT_EQ(n->getOpacity(), 255) << c.what;
        EXPECT_EQ(n->getColor(), Color3B::white()) << c.what;
        EXPECT_EQ(n->getLocalZOrder(), 0) << c.what;
        // Asked of each type, not just the progress bar: nodes without a percentage answer 0 as
        // well.
        EXPECT_EQ(n->describePercent(), 0.0f) << c.what;
        EXPECT_EQ(root->getContentSize(), LayoutReader::kDefaultSize) << "a layout without a size";
    }
    // The log is not cleared within the loop, so this one check covers the whole table.
    EXPECT_TRUE(logged().empty()) << logged().front().text;
}

TEST_F(LayoutReaderTest, ChildrenKeepTheFileOrderWithinEachZ) {
    auto root = loadText(R"({"root": {"children": [
        {"name": "a", "z": 1}, {"name": "b"}, {"name": "c", "z": -2}, {"name": "d", "z": 1}, {"name": "e"},
        {"name": "b", "tag": 5}
    ]}})");
    // Sorted by z with ties left in file order: c at -2, then b, e and the second b at the default
    // 0, then a and d at 1. A sort that is not stable could swap a and d.
    EXPECT_EQ(childNames(*root), (std::vector<std::string>{"c", "b", "e", "b", "a", "d"}));
    // The first b sets no tag and so has 0, while the second has 5; the tag tells which of the two
    // was found.
    EXPECT_EQ(root->getChildByName("b")->getTag(), 0) << "by name finds the first in order";
    EXPECT_EQ(root->getChildByTag(5)->getName(), "b");
}

TEST_F(LayoutReaderTest, TheGamesNameIsServedByTheJsonFileFoundOnTheSearchPaths) {
    struct Case {
        const char* asked;
        const char* file;
    };
    // A .csb ending is replaced, a .json ending stays, and a name with neither gets .json
    // appended. In "ministore/buy.v2/panel" the dot belongs to the folder, so nothing may be cut
    // off there.
    const Case cases[] = {
        {"kaichang.csb", "kaichang.json"},
        {"minigame/dishu/dadishu.csb", "minigame/dishu/dadishu.json"},
        {"ministore/buy.v2/panel", "ministore/buy.v2/panel.json"},
        {"already.json", "already.json"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayoutReader::fileNameFor(c.asked), c.file) << c.asked;

    // A relative search path counts from the default path, so this one means the "common" folder
    // into which the next line writes.
    files().addSearchPath("common");
    writeFile(dir / "common/minigame/dishu/dadishu.json", R"({"root": {"name": "field"}})");
    EXPECT_EQ(LayoutReader::load("minigame/dishu/dadishu.csb")->getName(), "field");
    EXPECT_TRUE(logged().empty()) << logged().front().text;
}

TEST_F(LayoutReaderTest, AFaultGivesOneErrorLineWithItsPlaceAndAnEmptyNode) {
    struct Case {
        const char* what;
        const char* json; // nullptr: no file at all
        // Each of these parts must occur in the line, in whatever order.
        std::vector<std::string> inLine;
        // The size the empty node must have: the layout's own if it was read before the fault, the
        // default otherwise.
        Size size;
    };
    const Case cases[] = {
        {"a missing file", nullptr, {"t.json", "t.csb"}, LayoutReader::kDefaultSize},
        {"bad JSON",
         "{\"size\": [680, 1024],\n \"root\": {\n  \"name\": oops}}",
         {"t.json", "line 3"},
         LayoutReader::kDefaultSize},
        {"a layout that is not an object", "[1, 2]", {"t.json", "object"}, LayoutReader::kDefaultSize},
        {"no root", R"({"size": [680, 1024]})", {"t.json: layout: no 'root'"}, {680, 1024}},
        {"a bad layout size",
         R"({"size": [-1, 2], "root": {}})",
         {"t.json: layout: 'size'"},
         LayoutReader::kDefaultSize},
        {"an unknown type",
         R"({"size": [680, 1024], "root": {"children": [{}, {}, {}, {"type": "spirte"}]}})",
         {"t.json: root/children[3]: unknown type 'spirte'"},
         {680, 1024}},
        {"a misshapen position",
         R"({"root": {"children": [{"children": [{"position": [1]}]}]}})",
         {"t.json: root/children[0]/children[0]: 'position' must be [x, y]"},
         LayoutReader::kDefaultSize},
        {"an opacity out of range",
         R"({"root": {"opacity": 300}})",
         {"t.json: root: 'opacity'"},
         LayoutReader::kDefaultSize},
        {"a fractional tag",
         R"({"root": {"tag": 1.5}})",
         {"t.json: root: 'tag'"},
         LayoutReader::kDefaultSize},
        {"a colour part out of range",
         R"({"root": {"color": [0, 256, 0]}})",
         {"t.json: root: 'color'"},
         LayoutReader::kDefaultSize},
        {"children that are not a list",
         R"({"root": {"children": {}}})",
         {"t.json: root: 'children'"},
         LayoutReader::kDefaultSize},
        {"a child that is not an object",
         R"({"root": {"children": [3]}})",
         {"t.json: root/children[0]"},
         LayoutReader::kDefaultSize},
        {"a label with no size of font",
         R"({"root": {"children": [{"type": "label", "fontSize": 0}]}})",
         {"t.json: root/children[0]: 'fontSize'"},
         LayoutReader::kDefaultSize},
        {"a percent beyond 100",
         R"({"root": {"children": [{"type": "progress", "percent": 101}]}})",
         {"t.json: root/children[0]: 'percent'"},
         LayoutReader::kDefaultSize},
        {"a particle without its file",
         R"({"root": {"children": [{"type": "particle"}]}})",
         {"t.json: root/children[0]: a particle needs 'file'"},
         LayoutReader::kDefaultSize},
        {"a name that is not text",
         R"({"root": {"name": 3}})",
         {"t.json: root: 'name'"},
         LayoutReader::kDefaultSize},
    };
    // Opens 300 objects with a list of children each and closes them all again, so the text is
    // valid JSON and its depth is the only thing wrong with it.
    std::string deep = R"({"root": )";
    for (int i = 0; i < 300; ++i)
        deep += R"({"children": [)";
    deep += "{}";
    for (int i = 0; i < 300; ++i)
        deep += "]}";
    deep += "}";
    // Kept apart from the table because its text is built at run time. The case holds a bare
    // pointer into deep, which must stay unchanged until the loop is over.
    const Case nested{"nodes nested too deep",
                      deep.c_str(),
                      {"t.json: root/children[0]/children[0]/", "deep"},
                      LayoutReader::kDefaultSize};
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back(nested);
    for (const Case& c : all) {
        // Without this, the case that has no file could load the one left by the case before it,
        // wherever it stands in the table.
        fs::remove(dir / "t.json");
        captured.clear();
        auto root = c.json ? loadText(c.json) : LayoutReader::load("t.csb");
        ASSERT_TRUE(root) << c.what;
        EXPECT_EQ(root->className(), "Node") << c.what;
        // A fault empties the whole tree, not just the faulty branch: the unknown type comes after
        // three good children, and those are gone too.
        EXPECT_EQ(root->getChildrenCount(), 0u) << c.what;
        EXPECT_EQ(root->getContentSize(), c.size) << c.what;
        ASSERT_EQ(logged().size(), 1u) << c.what;
        EXPECT_EQ(logged()[0].level, LogLevel::Error) << c.what;
        EXPECT_EQ(logged()[0].text.find('\n'), std::string::npos) << c.what;
        // The place is a path of child indexes counted from 0, so the fourth child of the root is
        // root/children[3].
        for (const auto& part : c.inLine)
            EXPECT_NE(logged()[0].text.find(part), std::string::npos) << c.what << ": " << logged()[0].text;
    }
}

TEST_F(LayoutReaderTest, AValueBeyondWhatTheGameCanHoldIsOneErrorLineAndAStandIn) {
    struct Case {
        const char* name;
        const char* inLine;
    };
    // A number too large for a double stops the parser, so that line names no node. The other
    // values do parse and are refused at their field, so their lines give the child and the key.
    const Case cases[] = {
        {"number_beyond_double.csb", "number_beyond_double.json: number overflow"},
        {"number_beyond_float.csb", "number_beyond_float.json: root/children[0]: 'size'"},
        {"label_too_long.csb", "label_too_long.json: root/children[0]: 'text' is longer than 4096 bytes"},
        {"font_too_large.csb",
         "font_too_large.json: root/children[0]: 'fontSize' must be above 0 and at most 512"},
    };
    for (const Case& c : cases) {
        captured.clear();
        auto root = LayoutReader::load(c.name);
        ASSERT_TRUE(root) << c.name;
        EXPECT_EQ(root->getChildrenCount(), 0u) << c.name;
        ASSERT_EQ(logged().size(), 1u) << c.name;
        EXPECT_NE(logged()[0].text.find(c.inLine), std::string::npos) << logged()[0].text;
    }
}

TEST_F(LayoutReaderTest, ABrokenFileIsReportedOnceHoweverOftenItIsLoaded) {
    // Two separate faults in one file: an opacity above 255, met by load(), and a timeline of the
    // wrong kind, met by loadTimeline(). The six calls below may leave one line for each.
    writeFile(dir / "broken.json", R"({"root": {"children": [{"opacity": 999}]}, "timeline": 3})");
    for (int i = 0; i < 3; ++i) {
        LayoutReader::load("broken.csb");
        LayoutReader::loadTimeline("broken.csb");
    }
    ASSERT_EQ(logged().size(), 2u) << "the node fault and the timeline fault, each once";
    EXPECT_NE(logged()[0].text.find("'opacity'"), std::string::npos) << logged()[0].text;
    EXPECT_NE(logged()[1].text.find("timeline"), std::string::npos) << logged()[1].text;
}

TEST_F(LayoutReaderTest, UnknownKeysGiveOneWarningAndAreOtherwiseIgnored) {
    // Two keys are misspelt, and a plain node is given a picture. Together they may cost one line,
    // and both children must still be built.
    auto root = loadText(R"({"sise": 1, "root": {"children": [{"name": "a", "postion": [1, 2]},
        {"type": "node", "picture": "pics/a.png"}]}})");
    EXPECT_EQ(childNames(*root), (std::vector<std::string>{"a", ""}));
    ASSERT_EQ(logged().size(), 1u);
    // A warning and not an error, since the layout stays usable.
    EXPECT_EQ(logged()[0].level, LogLevel::Warning);
    EXPECT_NE(logged()[0].text.find("t.json"), std::string::npos) << logged()[0].text;
    EXPECT_NE(logged()[0].text.find("'sise'"), std::string::npos) << logged()[0].text;
}

TEST_F(LayoutReaderTest, ALineBreakInALayoutsTextIsEchoedEscapedOnItsLine) {
    // In a raw string the backslashes reach the file as they are, and JSON turns them into real
    // line breaks. The key and the picture name therefore hold true control characters once they
    // are parsed.
    loadText(R"({"root": {"children": [{"name": "a", "pos\ntion": [1, 2]},
        {"type": "sprite", "picture": "pics/two\r\nlines.png"}]}})");
    ASSERT_EQ(logged().size(), 2u);
    std::string lines;
    for (const auto& entry : logged()) {
        EXPECT_EQ(entry.text.find_first_of("\r\n"), std::string::npos) << entry.text;
        // Joined into one text so that the searches below do not depend on which of the two faults
        // is logged first.
        lines += entry.text + "|";
    }
    // The doubled backslash stands for one, so the log must show a backslash and an n in place of
    // the break.
    EXPECT_NE(lines.find("'pos\\ntion'"), std::string::npos) << lines;
    EXPECT_NE(lines.find("pics/two\\r\\nlines.png"), std::string::npos) << lines;
}

TEST_F(LayoutReaderTest, AMissingPictureLeavesTheSpriteInPlaceWithTheLayoutsSize) {
    // Unlike a fault in the layout itself, a picture that cannot be found does not empty the tree:
    // the sprite keeps its size and position, and the child after it is still built.
    auto root = loadText(R"({"root": {"children": [
        {"type": "sprite", "name": "gone", "picture": "pics/none.png", "size": [30, 40], "position": [5, 6]},
        {"name": "after"}]}})");
    EXPECT_EQ(childNames(*root), (std::vector<std::string>{"gone", "after"}));
    Node* gone = root->getChildByName("gone");
    EXPECT_EQ(gone->getContentSize(), Size(30, 40)) << "the hit area stays";
    EXPECT_EQ(gone->getPosition(), Vec2(5, 6));
    ASSERT_EQ(logged().size(), 1u);
    EXPECT_NE(logged()[0].text.find("pics/none.png"), std::string::npos) << logged()[0].text;
}
