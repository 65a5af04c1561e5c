// Timers: intervals, elapsed time, delays, repeats, order and self-rescheduling.
#include "engine/Director.h"

#include "RunningSceneTest.h"

#include <gtest/gtest.h>

using namespace engine;

using SchedulerTest = RunningSceneTest;

// Three frames together add up to the 0.05 s interval, so the first call comes on frame 3 and 60
// frames give 60 / 3 = 20 calls.
TEST_F(SchedulerTest, ThreeFramesReachAnIntervalOfFiftyMilliseconds) {
    std::vector<float> elapsed;
    node->schedule([&](float dt) { elapsed.push_back(dt); }, "tick", 0.05f);
    frames(2);
    EXPECT_TRUE(elapsed.empty());
    frames(1);
    ASSERT_EQ(elapsed.size(), 1u);
    EXPECT_NEAR(elapsed[0], 0.05f, 1e-5);
    frames(57);
    EXPECT_EQ(elapsed.size(), 20u);
}

// A step of 0.25 covers the 0.1 interval twice but makes one call, which gets the whole 0.25.
// Counting then restarts at zero: 0.05 is too little, and 0.05 + 0.06 = 0.11 fires.
TEST_F(SchedulerTest, TimerIsGivenTheTimeAccumulatedSinceItsPreviousCall) {
    std::vector<float> elapsed;
    node->schedule([&](float dt) { elapsed.push_back(dt); }, "tick", 0.1f);
    Director::instance().step(0.25);
    Director::instance().step(0.05);
    Director::instance().step(0.06);
    ASSERT_EQ(elapsed.size(), 2u);
    EXPECT_NEAR(elapsed[0], 0.25f, 1e-5);
    EXPECT_NEAR(elapsed[1], 0.11f, 1e-5);
}

TEST_F(SchedulerTest, IntervalZeroFiresEveryFrame) {
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "update", 0.0f);
    frames(7);
    EXPECT_EQ(calls, 7);
}

// The last argument counts repeats after the first call, so 2 means three calls, after which the
// timer removes itself. The 0.5 s delay ends on frame 30, not 29.
TEST_F(SchedulerTest, DelayAndRepeatCountTheCalls) {
    int once = 0, thrice = 0;
    node->scheduleOnce([&](float) { ++once; }, "once", 0.5f);
    node->schedule([&](float) { ++thrice; }, "thrice", 0.1f, 2);
    frames(29);
    EXPECT_EQ(once, 0);
    frames(1);
    EXPECT_EQ(once, 1);
    frames(60);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(thrice, 3);
    EXPECT_FALSE(node->isScheduled("thrice"));
}

// Two nodes take turns scheduling, so "bac" shows one order across nodes; grouping by node would
// give "bca" or "abc".
TEST_F(SchedulerTest, TimersFireInTheOrderTheyWereScheduled) {
    std::string order;
    auto other = Node::create();
    scene->addChild(other);
    other->schedule([&](float) { order += "b"; }, "b", 0.0f);
    node->schedule([&](float) { order += "a"; }, "a", 0.0f);
    other->schedule([&](float) { order += "c"; }, "c", 0.0f);
    frames(1);
    EXPECT_EQ(order, "bac");
}

TEST_F(SchedulerTest, CallbackMayUnscheduleAndRescheduleItself) {
    std::vector<double> times;
    float interval = 0.5f;
    std::function<void(float)> shrink = [&](float) {
        times.push_back(Director::instance().getTotalTime());
        // The intervals run 0.5, 0.3, 0.1, giving calls at 0.5, 0.8 and 0.9 s. After the third
        // call the interval is below zero, so the test sets no upper limit on calls.
        interval -= 0.2f;
        node->unschedule("spawn");
        node->schedule(shrink, "spawn", interval);
    };
    node->schedule(shrink, "spawn", interval);
    frames(60);
    ASSERT_GE(times.size(), 3u);
    EXPECT_NEAR(times[0], 0.5, 1e-6);
    EXPECT_NEAR(times[1], 0.8, 1e-6);
    EXPECT_NEAR(times[2], 0.9, 1e-6);
    int count = 0;
    node->schedule(
        [&](float) {
            if (++count == 2)
                node->unschedule("self");
        },
        "self", 0.0f);
    frames(5);
    EXPECT_EQ(count, 2);
}

// The 60 paused frames would have held ten more calls; after resuming, six frames bring just one.
TEST_F(SchedulerTest, PausedTargetsWaitAndResumeWithoutCatchingUp) {
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "tick", 0.1f);
    frames(6);
    EXPECT_EQ(calls, 1);
    node->pause();
    frames(60);
    EXPECT_EQ(calls, 1);
    node->resume();
    frames(6);
    EXPECT_EQ(calls, 2);
}

// Frames spent outside leave no backlog: three frames inside give exactly three calls.
TEST_F(SchedulerTest, TimersOfANodeOutsideTheSceneWaitUntilItEnters) {
    auto outside = Node::create();
    int calls = 0;
    outside->schedule([&](float) { ++calls; }, "tick", 0.0f);
    frames(3);
    EXPECT_EQ(calls, 0);
    scene->addChild(outside);
    frames(3);
    EXPECT_EQ(calls, 3);
    outside->removeFromParentAndCleanup(false);
    frames(3);
    EXPECT_EQ(calls, 3);
}
