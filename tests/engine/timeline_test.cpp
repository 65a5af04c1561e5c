// Timelines of layout files: interpolation at given frames, looping and playing once,
// switching keys, restarts, and faults reported once.
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/LayoutReader.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/Timeline.h"

#include "PictureFolderTest.h"
#include "TestLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace engine;

namespace {

// "hand" starts at (5, 5), rotation 45, hidden, showing a.png; the timeline (60 frames) moves
// it, scales it, turns it from frame 10 on, fades it, shows it at 10 and swaps its picture at 20.
const char* kAnimated = R"({
  "root": {"children": [
    {"name": "arm", "children": [
      {"type": "sprite", "name": "hand", "picture": "a.png", "position": [5, 5], "rotation": 45,
       "visible": false}
    ]}
  ]},
  "timeline": {"duration": 60, "tracks": [
    {"node": "arm/hand", "property": "position",
     "keys": [{"frame": 0, "value": [0, 0]}, {"frame": 30, "value": [60, 30]}, {"frame": 60, "value": [60, 90]}]},
    {"node": "arm/hand", "property": "scale", "keys": [{"frame": 60, "value": [3, 2]}, {"frame": 0, "value": 1}]},
    {"node": "arm/hand", "property": "rotation", "keys": [{"frame": 10, "value": 0}, {"frame": 40, "value": 90}]},
    {"node": "arm/hand", "property": "opacity", "keys": [{"frame": 0, "value": 0}, {"frame": 60, "value": 240}]},
    {"node": "arm/hand", "property": "visible", "keys": [{"frame": 10, "value": true}, {"frame": 50, "value": false}]},
    {"node": "arm/hand", "property": "picture", "keys": [{"frame": 20, "value": "b.png"}]},
    {"node": "", "property": "position", "keys": [{"frame": 0, "value": [0, 0]}, {"frame": 60, "value": [600, 0]}]}
  ]}
})";

// One row of expected state for "hand". Position, scale, rotation and opacity run linearly between
// keys: at frame 9, x is 60 * 9 / 30 = 18 and opacity is 240 * 9 / 60 = 36. Visibility and picture
// jump at their keys. Before a track's first key the node keeps its own value, so rotation stays
// 45 until frame 10.
struct Expected {
    int frame;
    Vec2 position;
    Vec2 scale;
    float rotation;
    int opacity;
    bool visible;
    // Also decides the content size that check() expects, since the two pictures differ in size.
    const char* picture;
};

// Frame by frame, what kAnimated shows; frames past 60 are for a timeline played once.
const Expected kFrames[] = {
    {0, {0, 0}, {1, 1}, 45, 0, false, "a.png"},
    {9, {18, 9}, {1.3f, 1.15f}, 45, 36, false, "a.png"},
    {10, {20, 10}, {1.3333f, 1.1667f}, 0, 40, true, "a.png"},
    {19, {38, 19}, {1.6333f, 1.3167f}, 27, 76, true, "a.png"},
    {20, {40, 20}, {1.6667f, 1.3333f}, 30, 80, true, "b.png"},
    {30, {60, 30}, {2, 1.5f}, 60, 120, true, "b.png"},
    {45, {60, 60}, {2.5f, 1.75f}, 90, 180, true, "b.png"},
    {50, {60, 70}, {2.6667f, 1.8333f}, 90, 200, false, "b.png"},
    {60, {60, 90}, {3, 2}, 90, 240, false, "b.png"},
};

// Runs every test with a scene already playing in the Director, because a timeline advances only
// while its tree is in the running scene.
class TimelineTest : public PictureFolderTest {
protected:
    void SetUp() override {
        // The base class has to be set up first, since the pictures below are written into the
        // folder it provides.
        PictureFolderTest::SetUp();
        // The two pictures have different sizes, so a swap shows in the sprite's content size as
        // well as in its file name.
        ASSERT_TRUE(Image(40, 20, 255, 0, 0, 255).savePng(dir / "a.png"));
        ASSERT_TRUE(Image(16, 8, 0, 0, 255, 255).savePng(dir / "b.png"));
        scene = Scene::create();
        Director::instance().runWithScene(scene);
    }
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // anything loads it. Writing a name again replaces its content.
    void write(const std::string& name, const std::string& json) { std::ofstream(dir / name) << json; }
    // Loads "anim.csb" and plays its timeline on the tree, which is in the running scene.
    RefPtr<Node> play(bool loop) {
        // The file is written as .json but asked for as .csb. The loaders find the one from the
        // other, and their error lines name the .json file.
        write("anim.json", kAnimated);
        auto root = LayoutReader::load("anim.csb");
        scene->addChild(root);
        // Nobody keeps the loaded timeline after this statement, yet it goes on playing, so
        // callers need not hold it. Frame 0 is applied during the call, before any step.
        Timeline::load("anim.csb")->playOn(root, loop);
        return root;
    }
    // One step of 1/60 second is one timeline frame. Times add up over many steps, which is why
    // values are compared with a tolerance instead of exactly.
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            Director::instance().step(1.0 / 60.0);
    }
    static void check(Node* root, const Expected& e, const std::string& when) {
        auto* hand = dynamic_cast<Sprite*>(Timeline::findNode(root, "arm/hand"));
        // ASSERT leaves only this function, not the calling test. It is needed here because the
        // lines below dereference hand, which is null if the node is missing or is not a Sprite.
        ASSERT_TRUE(hand) << when;
        EXPECT_NEAR(hand->getPositionX(), e.position.x, 1e-3) << when;
        EXPECT_NEAR(hand->getPositionY(), e.position.y, 1e-3) << when;
        EXPECT_NEAR(hand->getScaleX(), e.scale.x, 1e-3) << when;
        EXPECT_NEAR(hand->getScaleY(), e.scale.y, 1e-3) << when;
        EXPECT_NEAR(hand->getRotation(), e.rotation, 1e-3) << when;
        EXPECT_EQ(hand->getOpacity(), e.opacity) << when;
        EXPECT_EQ(hand->isVisible(), e.visible) << when;
        EXPECT_EQ(hand->getFileName(), e.picture) << when;
        EXPECT_EQ(hand->getContentSize(), std::string(e.picture) == "a.png" ? Size(40, 20) : Size(16, 8))
            << when;
    }
    std::vector<std::string> logged() const { return captured.messages(); }

    RefPtr<Scene> scene;
    // As a member it exists before SetUp runs, so it captures log lines from the whole test. Tests
    // that count lines per case have to clear it between cases.
    LogCapture captured;
};

} // namespace

TEST_F(TimelineTest, TracksFollowTheirKeysFrameByFrame) {
    auto root = play(false);
    // Counts the frames already played, so each row steps only the difference: 0, then 9, then 1,
    // then 9. The first row takes no step and so checks what playOn applied by itself.
    int at = 0;
    for (const Expected& e : kFrames) {
        frames(e.frame - at);
        at = e.frame;
        check(root, e, "frame " + std::to_string(e.frame));
    }
    // The streamed message is evaluated only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(logged().empty()) << logged().front();
}

TEST_F(TimelineTest, ATimelinePlayedOnceStaysAtItsLastFrame) {
    auto root = play(false);
    // Far beyond the 60 frames of the timeline: the values of frame 60 must hold, without
    // overshooting or starting over.
    frames(200);
    check(root, kFrames[std::size(kFrames) - 1], "long after the end");
    EXPECT_FLOAT_EQ(root->getPositionX(), 600);
    // The timeline runs as an action on the root given to playOn, not on the nodes it moves, so
    // the hand has no action of its own.
    EXPECT_EQ(Timeline::findNode(root, "arm/hand")->getNumberOfRunningActions(), 0u);
}

TEST_F(TimelineTest, ALoopingTimelineStartsOverAfterItsDuration) {
    // The second round must also undo what has no key at frame 0. The first round ends with
    // rotation 90 and b.png, yet frame 0 of the next expects 45 and a.png again, the values the
    // hand had when play began.
    auto root = play(true);
    int at = 0;
    for (const Expected& e : kFrames) {
        if (e.frame == 60)
            continue; // the seam: frame 60 of one round is frame 0 of the next
        // The first row steps 60 frames, a whole round, and the next one 60 + 9 - 60 = 9.
        frames(60 + e.frame - at);
        at = 60 + e.frame;
        check(root, e, "frame " + std::to_string(e.frame) + " of the second round");
    }
    // The last row checked is frame 50 of the second round, so the root stands at 600 * 50 / 60 =
    // 500.
    EXPECT_NEAR(root->getPositionX(), 500, 1e-3);
}

TEST_F(TimelineTest, PlayingAgainRestartsFromFrameZero) {
    auto root = play(false);
    Node* hand = Timeline::findNode(root, "arm/hand");
    frames(30);
    // The hand is at (60, 30) by now. The second play puts it back to frame 0 before any step and
    // replaces the running action, so two plays never move the same tree together.
    Timeline::load("anim.csb")->playOn(root, false);
    EXPECT_EQ(hand->getPosition(), Vec2(0, 0));
    EXPECT_EQ(hand->getOpacity(), 0);
    EXPECT_EQ(root->getNumberOfRunningActions(), 1u) << "the first play's action is gone";
    frames(20);
    // Twenty frames after the restart x is 60 * 20 / 30 = 40 for the hand and 600 * 20 / 60 = 200
    // for the root. Counting on from the first play would give frame 50 instead.
    EXPECT_NEAR(hand->getPositionX(), 40, 1e-3);
    EXPECT_NEAR(root->getPositionX(), 200, 1e-3);
}

TEST_F(TimelineTest, TheDurationIsInFramesAtSixtyASecond) {
    struct Case {
        const char* what;
        const char* json;
        double frames;
    };
    // Without a given duration the highest key frame counts, not the key written last: 45 and then
    // 12 gives 45. A given duration holds even with no tracks, and 90 frames make 1.5 seconds.
    const Case cases[] = {
        {"a given duration", R"({"root": {}, "timeline": {"duration": 90, "tracks": []}})", 90},
        {"no duration: the last key",
         R"({"root": {}, "timeline": {"tracks": [{"node": "", "property": "rotation",
             "keys": [{"frame": 45, "value": 1}, {"frame": 12, "value": 2}]}]}})",
         45},
        {"no timeline", R"({"root": {}})", 0},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same file and loads it again, which works only because a load
        // reads the current content.
        write("d.json", c.json);
        auto timeline = Timeline::load("d.csb");
        EXPECT_DOUBLE_EQ(timeline->durationFrames(), c.frames) << c.what;
        EXPECT_DOUBLE_EQ(timeline->durationSeconds(), c.frames / 60.0) << c.what;
    }
    EXPECT_TRUE(logged().empty()) << logged().front();
}

TEST_F(TimelineTest, AFileWithoutATimelinePlaysNothing) {
    write("still.json", R"({"root": {"children": [{"name": "a", "position": [3, 4]}]}})");
    auto root = LayoutReader::load("still.csb");
    scene->addChild(root);
    auto timeline = Timeline::load("still.csb");
    EXPECT_TRUE(timeline->isEmpty());
    // Looping an empty timeline is the case to watch, since its duration is 0. It must start
    // nothing and leave the node at the position from the layout.
    timeline->playOn(root, true);
    frames(5);
    EXPECT_EQ(root->getChildByName("a")->getPosition(), Vec2(3, 4));
    EXPECT_EQ(root->getChildByName("a")->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(logged().empty()) << logged().front();
}

TEST_F(TimelineTest, AMalformedTimelineGivesOneErrorLineAndAnEmptyTimeline) {
    struct Case {
        const char* what;
        const char* timeline;
        // The part of the line that names the file and the place of the fault, with tracks and
        // keys counted from 0.
        const char* inLine;
    };
    // One fault empties the whole timeline. In the second case the key at frame 0 is good, but the
    // bad one at frame 5 discards it too.
    const Case cases[] = {
        {"an unknown property",
         R"({"tracks": [{"node": "", "property": "colour", "keys": [{"frame": 0, "value": 1}]}]})",
         "m.json: timeline/tracks[0]: unknown property 'colour'"},
        {"a value of the wrong shape",
         R"({"tracks": [{"node": "", "property": "position", "keys": [{"frame": 0, "value": [1, 2]}, {"frame": 5, "value": 3}]}]})",
         "m.json: timeline/tracks[0]/keys[1]: 'value' must be [x, y]"},
        {"a key without a frame",
         R"({"tracks": [{"node": "", "property": "visible", "keys": [{"value": true}]}]})",
         "m.json: timeline/tracks[0]/keys[0]: no 'frame'"},
        {"a negative duration", R"({"duration": -1})", "m.json: timeline: 'duration'"},
        {"a track without keys", R"({"tracks": [{"node": "", "property": "scale", "keys": []}]})",
         "m.json: timeline/tracks[0]: 'keys'"},
        {"a track without a node",
         R"({"tracks": [{"property": "scale", "keys": [{"frame": 0, "value": 1}]}]})",
         "m.json: timeline/tracks[0]: no 'node'"},
    };
    for (const Case& c : cases) {
        write("m.json", std::string(R"({"root": {}, "timeline": )") + c.timeline + "}");
        // Clearing makes the count below belong to this case alone. All cases use the name m.json
        // and each still gets its line, so the reporting once goes by fault and not just by file.
        captured.clear();
        auto timeline = Timeline::load("m.csb");
        EXPECT_TRUE(timeline->isEmpty()) << c.what;
        EXPECT_EQ(timeline->durationFrames(), 0.0) << c.what;
        ASSERT_EQ(logged().size(), 1u) << c.what;
        EXPECT_NE(logged()[0].find(c.inLine), std::string::npos) << c.what << ": " << logged()[0];
    }
}

TEST_F(TimelineTest, TracksOnMissingNodesAreSkippedWithOneErrorLine) {
    // Two tracks do not fit the tree: "a/ghost" does not exist, and "plain" is not declared as a
    // sprite but has a picture track. Together they give a single line, which names the first.
    write("p.json", R"({"root": {"children": [{"name": "a"}, {"name": "plain"}]},
      "timeline": {"duration": 10, "tracks": [
        {"node": "a/ghost", "property": "rotation", "keys": [{"frame": 0, "value": 5}]},
        {"node": "plain", "property": "picture", "keys": [{"frame": 0, "value": "a.png"}]},
        {"node": "a", "property": "rotation", "keys": [{"frame": 0, "value": 0}, {"frame": 10, "value": 20}]}
      ]}})");
    auto root = LayoutReader::load("p.csb");
    scene->addChild(root);
    Timeline::load("p.csb")->playOn(root, false);
    ASSERT_EQ(logged().size(), 1u);
    EXPECT_NE(logged()[0].find("p.json: timeline/tracks[0]: no node 'a/ghost'"), std::string::npos)
        << logged()[0];
    // Halfway through 10 frames, the rotation from 0 to 20 stands at 10.
    frames(5);
    EXPECT_NEAR(root->getChildByName("a")->getRotation(), 10, 1e-3) << "the good track plays";

    // Its screen shows again, and again: the same fault of the same file is not told again.
    for (int i = 0; i < 2; ++i) {
        // Each round loads a new tree, so a fault is remembered across trees. The log is not
        // cleared in between, and the single line at the end covers all three plays.
        auto again = LayoutReader::load("p.csb");
        scene->addChild(again);
        Timeline::load("p.csb")->playOn(again, true);
    }
    EXPECT_EQ(logged().size(), 1u);
}

TEST_F(TimelineTest, ATimelineWaitsWhileItsTreeIsNotInTheRunningScene) {
    write("anim.json", kAnimated);
    auto root = LayoutReader::load("anim.csb");
    Timeline::load("anim.csb")->playOn(root, false);
    check(root, kFrames[0], "frame 0 is applied at once");
    // Steps taken outside the scene are not made up for later: 30 frames after entering, the hand
    // is at frame 30 and not at 40.
    frames(10);
    check(root, kFrames[0], "still frame 0 outside the scene");
    scene->addChild(root);
    frames(30);
    check(root, kFrames[5], "30 frames after entering");
}

TEST_F(TimelineTest, TrackPathsNameChildrenFromTheRoot) {
    write("anim.json", kAnimated);
    auto root = LayoutReader::load("anim.csb");
    Node* arm = root->getChildByName("arm");
    Node* hand = arm->getChildByName("hand");
    struct Case {
        const char* path;
        Node* found;
    };
    // Each part of a path names a direct child, so "hand" is not found from the root although it
    // lies deeper. An empty path means the root and a trailing slash is ignored, but an empty part
    // in the middle finds nothing.
    const Case cases[] = {
        {"", root.get()},  {"arm", arm},           {"arm/hand", hand},     {"arm/", arm},
        {"hand", nullptr}, {"arm/ghost", nullptr}, {"arm//hand", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Timeline::findNode(root, c.path), c.found) << "'" << c.path << "'";
}

TEST_F(TimelineTest, OneReadOfALayoutGivesItsTreeAndItsTimeline) {
    write("anim.json", kAnimated);
    // Tree and timeline come from one call here, while play() loads the same file twice, once for
    // each.
    auto [root, timeline] = LayoutReader::loadWithTimeline("anim.csb");
    scene->addChild(root);
    timeline->playOn(root, false);
    frames(30);
    check(root, kFrames[5], "30 frames in");
    EXPECT_TRUE(logged().empty()) << logged().front();
}

TEST_F(TimelineTest, ALayoutReadOnceReportsABrokenFileOnce) {
    const struct {
        const char* what;
        const char* content; // null: no file
    } cases[] = {{"a missing file", nullptr}, {"bad JSON", R"({"root": {)"}};
    for (const auto& c : cases) {
        // Removes what an earlier case may have left, so that a case with no content really has no
        // file. Removing a file that does not exist is not an error.
        fs::remove(dir / "broken.json");
        if (c.content)
            write("broken.json", c.content);
        captured.clear();
        auto [root, timeline] = LayoutReader::loadWithTimeline("broken.csb");
        // A broken file still gives a usable result: an empty root of the default size and an
        // empty timeline, neither of them null.
        EXPECT_EQ(root->getChildrenCount(), 0u) << c.what;
        EXPECT_EQ(root->getContentSize(), LayoutReader::kDefaultSize) << c.what;
        EXPECT_TRUE(timeline->isEmpty()) << c.what;
        // Both results depend on the same broken file, but one read means one line and not one for
        // the tree and another for the timeline.
        ASSERT_EQ(logged().size(), 1u) << c.what;
        EXPECT_NE(logged()[0].find("broken.json"), std::string::npos) << c.what << ": " << logged()[0];
    }
}
