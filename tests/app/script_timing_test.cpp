// Time: how many frames each command runs, and on which frame each touch arrives.
#include "TestHost.h"

#include "engine/EventDispatcher.h"

using namespace tovi;
using namespace tovi::test;
using engine::TouchPhase;

namespace {

// Runs short scripts against the engine and checks two clocks: how many frames a command takes,
// and in which frame each touch reaches a listener. The listener set up in SetUp appends an
// Arrival for every phase it hears, and a timer on the scene raises framesDone once the input of
// that frame is over. Each test then compares arrivals, frames() or both with numbers worked out
// at 60 frames a second. The order of input before timers matters: a timer that fired first would
// shift each recorded frame by one.
struct Arrival {
    TouchPhase phase;
    float x, y;
    unsigned long long frame; // the frame that dispatched it, from 1
    // Lets EXPECT_EQ compare whole vectors of arrivals. The floats are compared exactly, so the
    // expected points are whole numbers.
    bool operator==(const Arrival&) const = default;
};

// Gives a failed EXPECT_EQ readable text; the phase appears as its enum number.
std::ostream& operator<<(std::ostream& os, const Arrival& a) {
    return os << "{" << static_cast<int>(a.phase) << " " << a.x << "," << a.y << " @" << a.frame << "}";
}

// Records every touch phase with the frame that dispatched it.
class ScriptTiming : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        auto listener = engine::EventListenerTouchOneByOne::create();
        // framesDone counts the frames finished before this one, so the first frame is recorded as
        // 0 + 1 = 1.
        auto note = [this](TouchPhase phase, engine::Touch* t) {
            arrivals.push_back({phase, t->getLocation().x, t->getLocation().y, framesDone + 1});
        };
        // The arrival is noted before onDown runs, so a hook that changes the scene cannot alter
        // what is recorded for the down.
        listener->onTouchBegan = [this, note](engine::Touch* t, engine::Event*) {
            note(TouchPhase::Began, t);
            if (onDown)
                onDown();
            return true;
        };
        listener->onTouchMoved = [note](engine::Touch* t, engine::Event*) { note(TouchPhase::Moved, t); };
        listener->onTouchEnded = [note](engine::Touch* t, engine::Event*) { note(TouchPhase::Ended, t); };
        listener->onTouchCancelled = [note](engine::Touch* t, engine::Event*) {
            note(TouchPhase::Cancelled, t);
        };
        engine::Director::instance().getEventDispatcher().addEventListenerWithFixedPriority(listener, -1);
        // Timers fire after the input of their frame: the count is that of the frames before it.
        scene->schedule([this](float) { ++framesDone; }, "count");
    }

    unsigned long long framesDone = 0;

    std::vector<Arrival> arrivals;
    // Empty unless a test sets it; it runs inside the dispatch of the down, before that frame's
    // timers.
    std::function<void()> onDown;
};

// Times become the nearest whole number of frames: 0.01 s is 0.6 of a frame and takes 1, 0.008 s
// is 0.48 and takes none. A drag is the down, its moves and the up, with 30 moves when the script
// names no count.
TEST_F(ScriptTiming, EachCommandRunsItsFrames) {
    const std::pair<const char*, unsigned long long> cases[] = {
        {"wait 1", 60},
        {"wait 0.5", 30},
        {"wait 0.01", 1},
        {"wait 0.008", 0},
        {"wait 0", 0},
        {"tap 1,1", 2},
        {"down 1,1\nmove 2,2\nup 2,2", 3},
        {"key back", 1},
        {"drag 1,1 2,2", 1 + 30 + 1},
        {"drag 1,1 2,2 5 0", 1 + 5 + 1},
        {"drag 1,1 2,2 4 1", 1 + 60 + 1},
        {"down 1,1\nmoves 1,1 1,1 3\nup 1,1", 1 + 3 + 1},
        {"down 1,1\nmoves 1,1 2,2 3 1\nup 1,1", 1 + 60 + 1},
        {"java onRewardVideoSuccess\nstate\nlog x\ndump scene:", 0},
        // In the background the frames of a wait pass without the director running them.
        {"background\nwait 1\nforeground\nwait 0.5", 30},
    };
    for (const auto& [script, expected] : cases) {
        // The framework has already called SetUp for this test, so each round first undoes the
        // previous one. The framework's own TearDown matches the last SetUp.
        TearDown();
        // The fixture object is the same in every round, and SetUp leaves these two members as
        // they are.
        arrivals.clear();
        framesDone = 0;
        SetUp();
        EXPECT_EQ(run(script), ScriptStatus::Ok) << script << ": " << err.str();
        EXPECT_EQ(frames(), expected) << script;
    }
}

// The wait of 0.05 s takes frames 1 to 3, so the down comes on frame 4.
TEST_F(ScriptTiming, ATapIsADownOnOneFrameAndAnUpOnTheNext) {
    ASSERT_EQ(run("wait 0.05\ntap 10,20\n"), ScriptStatus::Ok) << err.str();
    EXPECT_EQ(arrivals,
              (std::vector<Arrival>{{TouchPhase::Began, 10, 20, 4}, {TouchPhase::Ended, 10, 20, 5}}));
}

TEST_F(ScriptTiming, DragMovesAreSpreadEvenlyWithAtLeastAFrameEach) {
    // 4 moves over 0.1 s (6 frames): move k is due on frame round(6k/4) of the moves.
    ASSERT_EQ(run("drag 0,0 20,40 4 0.1\n"), ScriptStatus::Ok) << err.str();
    // The down has frame 1 to itself. The moves then come on frames 1, 3, 4 and 6 of their six,
    // which are frames 2, 4, 5 and 7 of the run: the halves 1.5 and 4.5 land on the earlier frame.
    // Each move covers a quarter of the way, 5 across and 10 up.
    EXPECT_EQ(arrivals, (std::vector<Arrival>{{TouchPhase::Began, 0, 0, 1},
                                              {TouchPhase::Moved, 5, 10, 2},
                                              {TouchPhase::Moved, 10, 20, 4},
                                              {TouchPhase::Moved, 15, 30, 5},
                                              {TouchPhase::Moved, 20, 40, 7},
                                              {TouchPhase::Ended, 20, 40, 8}}));
}

TEST_F(ScriptTiming, MovesWithoutATimeTakeAFrameEach) {
    // Three moves over 30 units give steps of 10, the last one exactly on the end point.
    ASSERT_EQ(run("down 0,0\nmoves 0,0 30,0 3\ncancel 30,0\n"), ScriptStatus::Ok) << err.str();
    EXPECT_EQ(arrivals, (std::vector<Arrival>{{TouchPhase::Began, 0, 0, 1},
                                              {TouchPhase::Moved, 10, 0, 2},
                                              {TouchPhase::Moved, 20, 0, 3},
                                              {TouchPhase::Moved, 30, 0, 4},
                                              {TouchPhase::Cancelled, 30, 0, 5}}));
}

TEST_F(ScriptTiming, ADragWorksItsEndOutAfterTheDown) {
    // The down makes the drag copy that the end point refers to.
    auto* effect = add(scene, "effect");
    host.roots["effect"] = effect;
    // drop_view does not exist until the down arrives, so an end point looked up when the command
    // starts would find no node.
    onDown = [this, effect] { add(effect, "drop_view", 0, {10, 10}, {100, 200}); };
    ASSERT_EQ(run("drag 0,0 @effect:drop_view~drop(1,0) 1 0\n"), ScriptStatus::Ok) << err.str();
    // One move with no time takes a single frame, so the up is the third arrival, on frame 3.
    ASSERT_EQ(arrivals.size(), 3u);
    EXPECT_EQ(arrivals.back(), (Arrival{TouchPhase::Ended, 115, 205, 3}));
}

// A tap in the background still succeeds, but no frame runs to deliver it. The wait of 0.02 s is
// 1.2 frames, so one frame runs, and both halves of the tap reach the listener in it.
TEST_F(ScriptTiming, TheBackgroundStopsTheFrameLoopAroundTheHostsCalls) {
    ASSERT_EQ(run("background\ntap 5,5\n"), ScriptStatus::Ok);
    EXPECT_FALSE(engine::Director::instance().isAnimating());
    EXPECT_TRUE(arrivals.empty());
    ASSERT_EQ(run("foreground\nwait 0.02\n"), ScriptStatus::Ok);
    EXPECT_TRUE(engine::Director::instance().isAnimating());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"background", "foreground"}));
    // The tap queued in the background arrives with the first frame after it.
    EXPECT_EQ(arrivals, (std::vector<Arrival>{{TouchPhase::Began, 5, 5, 1}, {TouchPhase::Ended, 5, 5, 1}}));
}

TEST_F(ScriptTiming, AnIfRunsItsLinesOnlyWhenItsTestHoldsAndWhatIsNotThereDoesNotHold) {
    auto* root = add(scene, "root");
    add(root, "box", 0, {40, 20});
    host.roots["root"] = root;
    host.stateFields["coins"] = 3;
    // With coins at 3 the inner test fails and its tap is skipped, while the line before it runs.
    // A missing node fails a test of its width but satisfies exists == 0. The two taps that run
    // fill frames 1 to 4, so the tests themselves cost no frame.
    ASSERT_EQ(run("if root:box width == 40\ntap 1,1\nif state.coins > 5\ntap 2,2\nend\nend\n"
                  "if root:missing width == 40\ntap 3,3\nend\n"
                  "if state.nothing == 1\ntap 4,4\nend\n"
                  "if root:missing exists == 0\ntap 5,5\nend\n"),
              ScriptStatus::Ok)
        << err.str();
    EXPECT_EQ(arrivals, (std::vector<Arrival>{{TouchPhase::Began, 1, 1, 1},
                                              {TouchPhase::Ended, 1, 1, 2},
                                              {TouchPhase::Began, 5, 5, 3},
                                              {TouchPhase::Ended, 5, 5, 4}}));
}

TEST_F(ScriptTiming, ARepeatRunsItsLinesThatManyTimesAndAnIfInsideIsAskedEachTime) {
    // The box goes once the first tap has run: the if inside asks again on every round.
    auto* root = add(scene, "root");
    add(root, "box", 0, {40, 20});
    host.roots["root"] = root;
    onDown = [root] { root->removeAllChildren(); };
    ASSERT_EQ(run("repeat 3\nif root:box exists == 1\ntap 7,7\nend\nrepeat 2\nwait 0.05\nend\nend\n"),
              ScriptStatus::Ok)
        << err.str();
    EXPECT_EQ(arrivals, (std::vector<Arrival>{{TouchPhase::Began, 7, 7, 1}, {TouchPhase::Ended, 7, 7, 2}}));
    // The single tap takes 2 frames. The inner wait is 3 frames, run twice in each of 3 rounds,
    // which adds 18 and makes 20.
    EXPECT_EQ(frames(), 2u + 3 * 2 * 3);
}

TEST_F(ScriptTiming, AtSendsItsEventIntoThatFrameWithoutRunningOne) {
    // To place something in frame 3 the runner finishes frame 2 and stops there, so two lines with
    // the same number share that frame.
    ASSERT_EQ(run("at 3 down 1,1\nat 3 move 2,2 \nat 5 up 2,2\nat 5 java onRewardVideoSuccess\n"),
              ScriptStatus::Ok)
        << err.str();
    // The java report came between frames 4 and 5; frame 5 itself has not run.
    EXPECT_EQ(frames(), 4u);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"onRewardVideoSuccess"}));
    // The up queued for frame 5 by the first run is delivered here, as the frames up to 7 go by.
    ASSERT_EQ(run("frame 7\n"), ScriptStatus::Ok) << err.str();
    EXPECT_EQ(frames(), 7u);
    EXPECT_EQ(arrivals,
              (std::vector<Arrival>{
                  {TouchPhase::Began, 1, 1, 3}, {TouchPhase::Moved, 2, 2, 3}, {TouchPhase::Ended, 2, 2, 5}}));
}

TEST_F(ScriptTiming, ARestartEndsTheRunAndSaysWhereTheNextOneStarts) {
    ScriptRunner runner(host, out, err);
    ASSERT_EQ(runner.run("wait 0.05\nrestart\nwait 1\n"), ScriptStatus::Restart) << err.str();
    EXPECT_EQ(runner.restartLine(), 3);
    EXPECT_EQ(frames(), 3u);
    // The next run goes on from there, leaving out what came before.
    const auto commands = ScriptRunner::parse("wait 0.05\nrestart\nwait 0.1\n");
    ASSERT_EQ(runner.runCommands(commands, 3), ScriptStatus::Ok) << err.str();
    EXPECT_EQ(frames(), 3u + 6);
}

} // namespace
