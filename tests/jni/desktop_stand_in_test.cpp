// The desktop stand-in that takes the JNI bridge's place when no JVM is there: in the window it
// plays reward videos on a fixed schedule of the engine clock; headless it reports none itself.
#include "platform/DesktopJavaBridge.h"

#include <engine/Director.h>
#include <engine/Image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using engine::Director;

// Runs DesktopJavaBridge against the engine's Director, with the tests moving the clock by hand.
// SetUp starts a fresh scene with a touch listener that writes "game touch", so a tap that the
// bridge's video or notice takes is recognised by the absence of that entry. Bridge callbacks
// write to the same reports list, and take() empties it, so each expectation covers only what
// happened since the last one. JNIDesktopNotices adds a bridge that has been told to show its
// notices.
class JNIDesktopStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        scene = engine::Scene::create();
        Director::instance().runWithScene(scene.get());
        // A listener of the game with the first fixed priority it uses (the screenshot panel's).
        gameTouches = engine::EventListenerTouchOneByOne::create();
        gameTouches->setSwallowTouches(true);
        gameTouches->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            reports.push_back("game touch");
            return true;
        };
        gameTouches->onTouchEnded = [](engine::Touch*, engine::Event*) {};
        Director::instance().getEventDispatcher().addEventListenerWithFixedPriority(gameTouches.get(), -4);
    }
    void TearDown() override { Director::reset(); }

    // Both callbacks hold this fixture's pointer, so a bridge given them must not report after the
    // fixture is gone.
    DesktopJavaBridge::RewardVideoReports recorder() {
        return {[this] { reports.push_back("ready"); }, [this] { reports.push_back("closed"); }};
    }
    std::vector<std::string> take() { return std::exchange(reports, {}); }
    // The notice tests rely on this point missing the "stay", "quit" and "close" parts: they tap
    // here and expect the notice to remain.
    void tap() { tapAt({500, 300}); }
    // Began and Ended each get their own step, so one tap moves the clock by 2/60, about 0.033 s.
    // Timed tests have to count that in.
    void tapAt(engine::Vec2 at) {
        Director::instance().queueTouch(engine::TouchPhase::Began, 0, at);
        Director::instance().step(1.0 / 60);
        Director::instance().queueTouch(engine::TouchPhase::Ended, 0, at);
        Director::instance().step(1.0 / 60);
    }

    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<engine::EventListenerTouchOneByOne> gameTouches;
    std::vector<std::string> reports;
};

TEST_F(JNIDesktopStandIn,
       InTheWindowAVideoIsReadyAtStartPlaysItsTimeOverTheGameAndIsReadyAgainAfterTheClose) {
    DesktopJavaBridge bridge;
    bridge.playRewardVideos(recorder());
    // "ready" must have come exactly once by the end of this first step.
    Director::instance().step(1.0 / 60);
    EXPECT_EQ(take(), std::vector<std::string>{"ready"});

    ASSERT_TRUE(bridge.callStaticVoid(kJavaHelperClass, "showRewardVideoJNI", "()V"));
    ASSERT_NE(bridge.showingVideo(), nullptr);
    // The video hangs in the running scene, which is why SetUp runs one before a bridge is used.
    EXPECT_EQ(bridge.showingVideo()->getParent(), scene.get());
    tap();
    // With the 0.033 s of the tap, the clock is now about 0.167 s short of the video's end. The
    // next 0.2 s carries it about 0.033 s past.
    Director::instance().advance(DesktopJavaBridge::kVideoSeconds - 0.2);
    EXPECT_EQ(take(), std::vector<std::string>{}) << "the video takes every touch and closes only at its end";

    Director::instance().advance(0.2);
    EXPECT_EQ(take(), std::vector<std::string>{"closed"});
    EXPECT_EQ(bridge.showingVideo(), nullptr);
    EXPECT_EQ(scene->getChildByName(DesktopJavaBridge::kVideoNodeName), nullptr);
    // The same tap that was swallowed before now reaches the game, which shows the closed video
    // left nothing over the scene.
    tap();
    EXPECT_EQ(take(), std::vector<std::string>{"game touch"});

    // At most about 0.067 s of the wait has gone already: the overshoot past the close and the
    // tap's two steps. So this stops at least 0.033 s early, and the following 0.1 s passes the
    // mark.
    Director::instance().advance(DesktopJavaBridge::kVideoReadyAfterClose - 0.1);
    EXPECT_EQ(take(), std::vector<std::string>{});
    Director::instance().advance(0.1);
    EXPECT_EQ(take(), std::vector<std::string>{"ready"});
    EXPECT_EQ(bridge.takeCalls(), std::vector<std::string>{"showRewardVideoJNI"});
}

TEST_F(JNIDesktopStandIn, HeadlessItReportsNoVideoItselfAndShowsNone) {
    DesktopJavaBridge bridge;
    Director::instance().advance(1.0);
    // The call still counts as made although playRewardVideos was not called and no video appears.
    ASSERT_TRUE(bridge.callStaticVoid(kJavaHelperClass, "showRewardVideoJNI", "()V"));
    EXPECT_EQ(bridge.showingVideo(), nullptr);
    // Longer than a whole round of playing and waiting, so a video started by mistake would have
    // had time to run its course.
    Director::instance().advance(DesktopJavaBridge::kVideoSeconds + DesktopJavaBridge::kVideoReadyAfterClose +
                                 1.0);
    tap();
    EXPECT_EQ(take(), std::vector<std::string>{"game touch"});
}

TEST_F(JNIDesktopStandIn, AMissingShowRewardVideoJNIShowsNoVideoAndNeverCloses) {
    DesktopJavaBridge bridge;
    bridge.setMissing("showRewardVideoJNI");
    bridge.playRewardVideos(recorder());
    Director::instance().step(1.0 / 60);
    // Drops whatever was reported at the start, so that the last expectation is only about a
    // close.
    take();
    EXPECT_FALSE(bridge.callStaticVoid(kJavaHelperClass, "showRewardVideoJNI", "()V"));
    EXPECT_EQ(bridge.showingVideo(), nullptr);
    Director::instance().advance(DesktopJavaBridge::kVideoSeconds + 1.0);
    EXPECT_EQ(take(), std::vector<std::string>{});
}

// Standard output belongs to the script's `state`, `dump` and `log`.
TEST_F(JNIDesktopStandIn, ThePictureActionsSayOnStandardErrorWhereThePictureIs) {
    // The process id keeps test programs running side by side out of each other's directory.
    // Removing it first clears what an earlier process with the same id may have left.
    const auto dir = std::filesystem::temp_directory_path() / ("tovi-stand-in-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    DesktopJavaBridge bridge;
    bridge.setPicturesDir(dir);
    const std::optional<std::string> path =
        bridge.callStaticString(kJavaHelperClass, "getSDPictures", "()Ljava/lang/String;");
    ASSERT_TRUE(path && !path->empty());
    // The order matters: the first case needs the file to be absent, and once the second has
    // written it, it stays. written also decides whether the message must contain the path, so the
    // "no picture" line must not name it.
    const struct {
        const char* method;
        bool written;
        const char* says;
    } cases[] = {{"savePrintScreen", false, "no picture"},
                 {"savePrintScreen", true, "the picture is in "},
                 {"sendEmailPrintScreen", true, "the picture is in "}};
    for (const auto& c : cases) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the bridge looks for it. A stream doesn't create directories, so the pictures directory
        // has to exist by now.
        if (c.written)
            std::ofstream(*path) << "png";
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(bridge.callStaticVoid(kJavaHelperClass, c.method, "()V"));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.method;
        // One newline in all means one line for each action.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(c.method), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(err.find(*path) != std::string::npos, c.written) << err;
    }
    std::filesystem::remove_all(dir);
}

// What the Java side shows a player, in the window.
class JNIDesktopNotices : public JNIDesktopStandIn {
protected:
    void SetUp() override {
        // The base goes first: it resets the Director and starts the scene that the notices are
        // looked up in.
        JNIDesktopStandIn::SetUp();
        bridge.showNotices([this] { reports.push_back("quit"); });
    }
    // A failed ASSERT leaves only this helper, and the test body goes on after it. The same holds
    // for tapOn.
    void call(const char* method) { ASSERT_TRUE(bridge.callStaticVoid(kJavaHelperClass, method, "()V")); }
    engine::Node* notice() const { return scene->getChildByName(DesktopNotices::kModalName); }
    // A tap on the centre of that part of the modal notice.
    void tapOn(const char* name) {
        // A missing notice and a missing part both end in the failure below instead of a null
        // access.
        engine::Node* part = notice() ? notice()->getChildByName(name) : nullptr;
        ASSERT_NE(part, nullptr) << name;
        const engine::Rect box = part->getBoundingBox();
        // The box is in the notice's own coordinates while tapAt takes world ones. A box at (100,
        // 40) of 200 x 80 gives the centre (200, 80), which is then converted.
        tapAt(notice()->convertToWorldSpace(
            {box.origin.x + box.size.width * 0.5f, box.origin.y + box.size.height * 0.5f}));
    }

    DesktopJavaBridge bridge;
};

TEST_F(JNIDesktopNotices, ASentPictureShowsBrieflyWithItsPathAndTakesNoTouch) {
    const auto dir = std::filesystem::temp_directory_path() / ("tovi-notices-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    bridge.setPicturesDir(dir);
    const std::string path =
        *bridge.callStaticString(kJavaHelperClass, "getSDPictures", "()Ljava/lang/String;");
    // A real 64 x 40 PNG this time, since the notice is expected to carry a "picture" child.
    ASSERT_TRUE(engine::Image(64, 40, 200, 80, 40, 255).savePng(path));
    for (const char* method : {"savePrintScreen", "sendEmailPrintScreen"}) {
        call(method);
        engine::Node* shown = scene->getChildByName(DesktopNotices::kPictureNoticeName);
        ASSERT_NE(shown, nullptr) << method;
        EXPECT_NE(shown->getChildByName("picture"), nullptr) << method;
        EXPECT_EQ(shown->getChildByName("path")->describeText(), path) << method;
        tap();
        EXPECT_EQ(take(), std::vector<std::string>{"game touch"}) << method;
        // Waits out the showing time and the fade with 0.1 s to spare. The old notice must be gone
        // before the next pass, or the lookup by name could find it instead of the new one.
        Director::instance().advance(DesktopNotices::kPictureSeconds + DesktopNotices::kFadeSeconds + 0.1);
        EXPECT_EQ(scene->getChildByName(DesktopNotices::kPictureNoticeName), nullptr) << method;
    }
    std::filesystem::remove_all(dir);
}

TEST_F(JNIDesktopNotices, TheExitQuestionStaysOrQuitsAndTakesEveryTouchMeanwhile) {
    // "quit" is expected to reach only the callback given in SetUp, so the test process lives on.
    // "stay" must report nothing.
    const std::pair<const char*, std::vector<std::string>> choices[] = {{"stay", {}}, {"quit", {"quit"}}};
    for (const auto& [choice, reported] : choices) {
        call("showExit");
        ASSERT_NE(notice(), nullptr) << choice;
        tap();
        EXPECT_EQ(take(), std::vector<std::string>{}) << choice;
        tapOn(choice);
        EXPECT_EQ(take(), reported) << choice;
        EXPECT_EQ(notice(), nullptr) << choice;
        tap();
        EXPECT_EQ(take(), std::vector<std::string>{"game touch"}) << choice;
    }
    // The back key again, while the question shows, closes it.
    call("showExit");
    call("showExit");
    EXPECT_EQ(notice(), nullptr);
}

TEST_F(JNIDesktopNotices, TheCommonPanelAndTheMoreGamesPageShowUntilTheirCrossIsTapped) {
    // showCommon and onCommon lead to the same panel, while onMore has its own.
    const std::pair<const char*, DesktopNotices::Modal> cases[] = {
        {"showCommon", DesktopNotices::Modal::Common},
        {"onCommon", DesktopNotices::Modal::Common},
        {"onMore", DesktopNotices::Modal::MoreGames}};
    for (const auto& [method, modal] : cases) {
        call(method);
        EXPECT_EQ(bridge.notices()->showing(), modal) << method;
        tap();
        EXPECT_NE(notice(), nullptr) << method;
        tapOn("close");
        EXPECT_EQ(notice(), nullptr) << method;
        tap();
        EXPECT_EQ(take(), std::vector<std::string>{"game touch"}) << method;
    }
}

TEST_F(JNIDesktopStandIn, HeadlessItShowsNoNotice) {
    DesktopJavaBridge bridge;
    // Comparing the number of children catches an added node whatever its name.
    const size_t children = scene->getChildrenCount();
    for (const char* method : {"showExit", "showCommon", "onCommon", "onMore", "savePrintScreen"})
        ASSERT_TRUE(bridge.callStaticVoid(kJavaHelperClass, method, "()V"));
    EXPECT_EQ(scene->getChildrenCount(), children);
    tap();
    EXPECT_EQ(take(), std::vector<std::string>{"game touch"});
}

} // namespace
