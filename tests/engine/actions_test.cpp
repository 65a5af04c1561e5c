// Actions: timing, composition, easing and soundness when call-backs change the tree.
#include "engine/Actions.h"
#include "engine/Director.h"

#include "RunningSceneTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <vector>

using namespace engine;

using ActionsTest = RunningSceneTest;

namespace {

// Every node's position, scale and rotation, bit for bit, folded into one FNV-1a hash after
// each of 1,200 frames of actions of many kinds and durations, at regular and irregular steps.
std::uint64_t transformsHashOfAMixedScene() {
    // This runs outside the fixture, so it resets the director itself, here and at the end; nodes
    // or actions of another test would change the hash.
    Director::reset();
    auto scene = Scene::create();
    Director::instance().runWithScene(scene);
    std::vector<RefPtr<Node>> nodes;
    // The node count is read before the new node is stored, so the first starts at (12.5, 7.25),
    // the second at (25, 14.5) and so on.
    auto add = [&](Action* action) {
        auto n = Node::create();
        n->setPosition(Vec2{12.5f, 7.25f} * static_cast<float>(nodes.size() + 1));
        scene->addChild(n);
        n->runAction(action);
        nodes.push_back(n);
    };
    add(forever(seq(MoveBy::create(0.5, {40, 0}), ScaleTo::create(0.5, 1.5f), RotateBy::create(0.5, 90),
                    MoveBy::create(0.5, {-40, 0}), ScaleTo::create(0.5, 1.0f), RotateBy::create(0.5, -90))));
    add(forever(seq(MoveBy::create(0.3, {17, -9}), RotateTo::create(0.7, 200),
                    ScaleBy::create(0.1, 1.1f, 0.9f), MoveBy::create(0.3, {-17, 9}), delay(0.05),
                    RotateTo::create(0.2, 0))));
    // One round takes 1.75 s and seven take 12.25 s, so this action ends about halfway through the
    // run and the hash also covers a node at rest.
    add(Repeat::create(seq(JumpBy::create(1.5, {30, 0}, 20, 3), JumpTo::create(0.25, {5, 5}, -8, 1)), 7));
    // The durations mix powers of two (2.0 and 0.125) with one that is not (1/3), the two cases
    // that exactReciprocal tells apart.
    add(forever(
        spawn(MoveBy::create(2.0, {3, 4}), ScaleTo::create(1.0 / 3.0, 0.5f), RotateBy::create(0.125, 33))));
    add(seq(EaseBackOut::create(MoveTo::create(0.8, {300, 200})),
            EaseBackIn::create(ScaleTo::create(1.2, 2.0f)), MoveTo::create(4.0, {-10, 0}),
            RotateTo::create(1.0 / 1024.0, -45)));
    // The first three parts last about 0.037 s together, so a single 0.05 s step can finish them
    // all and carry on into the fourth.
    add(forever(seq(MoveBy::create(0.0, {1, 1}), MoveBy::create(1.0 / 60.0, {-1, -1}),
                    MoveBy::create(0.02, {2, 0}), MoveBy::create(0.25, {-2, 0}))));
    // One round of the seven steps is about 0.15 s, so the 1,200 frames cover roughly 26 s.
    const double steps[] = {1.0 / 60.0, 1.0 / 60.0, 0.0173, 1.0 / 60.0, 0.05, 1.0 / 30.0, 0.001};
    std::uint64_t hash = 1469598103934665603ull;
    // Copying the bits makes even 0.0 and -0.0 differ. The product wraps modulo 2^64, and the
    // result depends on the order of the folds, so the order of nodes and getters is part of the
    // recorded value.
    auto fold = [&](float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
    };
    for (int frame = 0; frame < 1200; ++frame) {
        Director::instance().step(steps[frame % std::size(steps)]);
        for (const auto& n : nodes) {
            fold(n->getPositionX());
            fold(n->getPositionY());
            fold(n->getScaleX());
            fold(n->getScaleY());
            fold(n->getRotation());
        }
    }
    nodes.clear();
    scene = nullptr;
    Director::reset();
    return hash;
}

} // namespace

// The value holds only for exactly these nodes, actions, steps and folds; changing any of them
// calls for a new recording. A mismatch tells that some bit differed, not in which frame or node.
TEST(ActionProgress, TransformsOfAMixedSceneAreThoseOfTheEngineBeforeItsFastPaths) {
    // Recorded from the engine whose interval actions divided elapsed by duration and whose
    // sequences, repeats and node setters were all reached through virtual calls.
    EXPECT_EQ(transformsHashOfAMixedScene(), 0xb06e6f0112105c48ull);
}

TEST(ActionProgress, ExactReciprocalMultipliesToTheDivisionBitForBitAndExistsOnlyForPowersOfTwo) {
    struct Case {
        double duration;
        bool exact;
    };
    // 1.5 is exact in binary but its reciprocal 2/3 is not, and 1 / 1e-310 overflows. The last one
    // is a power of two with a representable reciprocal, yet it is expected to be refused, so a
    // result of 0.0 means "divide instead" and not that no reciprocal exists.
    const Case cases[] = {
        {0.5, true},        {1.0, true},  {2.0, true},   {0.25, true},    {4.0, true},
        {1.0 / 1024, true}, {0.3, false}, {0.1, false},  {1.5, false},    {3.0, false},
        {1.0 / 3.0, false}, {0.0, false}, {-0.5, false}, {1e-310, false}, {std::ldexp(1.0, 1020), false}};
    // The fixed seed makes a failure repeatable. The range reaches past the longest accepted
    // duration, 4.0, so quotients above 1 are compared as well.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> elapsed(0.0, 8.0);
    for (const Case& c : cases) {
        const double r = exactReciprocal(c.duration);
        EXPECT_EQ(r != 0.0, c.exact) << c.duration;
        if (r == 0.0)
            continue;
        for (int i = 0; i < 100000; ++i) {
            const double x = elapsed(random);
            // An assertion, so that the first mismatch ends the test instead of printing up to
            // 100,000 of them.
            ASSERT_EQ(x * r, x / c.duration) << x << " / " << c.duration;
        }
    }
}

TEST_F(ActionsTest, MoveToArrivesExactlyAfterItsDuration) {
    node->runAction(MoveTo::create(0.5, {100, 50}));
    // Frames are 1/60 s, so 0.5 s is 30 of them; after 29 the node is at about 96.7. The last
    // frame must land on the target and also take the action off the node.
    frames(29);
    EXPECT_LT(node->getPositionX(), 100);
    frames(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_FLOAT_EQ(node->getPositionY(), 50);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Each action must add its own change to wherever the node is, instead of writing a position
// computed from its start, or the last one run would wipe out the others. In x that makes 100 + 10
// = 110.
TEST_F(ActionsTest, TwoMovesOnOneNodeAddUp) {
    node->runAction(MoveBy::create(0.5, {100, 0}));
    node->runAction(MoveBy::create(0.5, {0, 40}));
    node->runAction(MoveTo::create(0.5, {10, 0}));
    frames(30);
    // The move-to ends displaced by what the two moves-by added.
    EXPECT_NEAR(node->getPositionX(), 110, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 40, 1e-3);
}

// One frame is about 0.0167 s. The time the first two parts do not use must pass on to the next
// within the same step, or the call would come a frame or more late.
TEST_F(ActionsTest, ZeroAndSubFrameDurationsCompleteAtTheFirstStep) {
    int calls = 0;
    node->runAction(seq(MoveTo::create(0.0, {5, 5}), MoveTo::create(0.001, {7, 7}), call([&] { ++calls; })));
    frames(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 7);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionsTest, RotateToTakesTheShortWay) {
    struct Case {
        float start, to, expected;
    };
    // The turn is the difference brought within half a circle, and the end angle is not wrapped:
    // 350 to 10 is -340, which becomes +20 and ends at 370. A half-turn goes the positive way, so
    // 0 to -180 ends at 180.
    const Case cases[] = {{0, 180, 180},  {180, 360, 360}, {350, 10, 370},
                          {10, 350, -10}, {-20, 20, 20},   {0, -180, 180}};
    for (const Case& c : cases) {
        node->setRotation(c.start);
        node->runAction(RotateTo::create(0.1, c.to));
        frames(6);
        EXPECT_NEAR(node->getRotation(), c.expected, 1e-3) << c.start << " -> " << c.to;
    }
    node->setRotation(0);
    // The second half-turn starts from 180 and must go on to 360, not back to 0. Three frames in,
    // the first is halfway, which shows the direction.
    node->runAction(seq(RotateTo::create(0.1, 180), RotateTo::create(0.1, 360)));
    frames(3);
    EXPECT_GT(node->getRotation(), 0.0f);
    frames(9);
    EXPECT_NEAR(node->getRotation(), 360, 1e-3);
}

TEST_F(ActionsTest, JumpsReturnToTheLineAndNegativeHeightsGoUnder) {
    node->runAction(JumpTo::create(0.5, {100, 0}, 50, 1));
    // Frame 15 of 30 is the top of a single jump, where the height is the full 50.
    frames(15);
    EXPECT_NEAR(node->getPositionY(), 50, 1.0);
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-3);
    node->runAction(JumpBy::create(0.5, {0, 0}, -50, 1));
    frames(15);
    EXPECT_NEAR(node->getPositionY(), -50, 1.0);
}

TEST_F(ActionsTest, RepeatRunsItsInnerActionExactlyNTimesWhateverTheFrameLength) {
    int calls = 0;
    node->runAction(Repeat::create(seq(DelayTime::create(0.01), call([&] { ++calls; })), 3));
    // Three rounds need only 0.03 s, so they all fall within this one step of 0.5 s, and the time
    // left over must not start a fourth.
    Director::instance().step(0.5);
    EXPECT_EQ(calls, 3);
    Director::instance().step(0.5);
    EXPECT_EQ(calls, 3);
    calls = 0;
    node->runAction(Repeat::create(seq(DelayTime::create(0.1), call([&] { ++calls; })), 4));
    // Four rounds of 0.1 s are 0.4 s, or 24 frames.
    frames(24);
    EXPECT_EQ(calls, 4);
}

// An instant action uses up none of the frame's time, so a loop that ran until the time was spent
// would never return.
TEST_F(ActionsTest, RepeatForeverOfInstantActionsRunsOnceAFrame) {
    int calls = 0;
    node->runAction(forever(call([&] { ++calls; })));
    frames(5);
    EXPECT_EQ(calls, 5);
}

TEST_F(ActionsTest, BackEasingEndsOnItsTargetAndOvershoots) {
    EXPECT_FLOAT_EQ(EaseBackOut::ease(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(EaseBackIn::ease(1.0f), 1.0f);
    EXPECT_NEAR(EaseBackOut::ease(0.0f), 0.0f, 1e-6);
    // Early on, the in-easing goes below its start, and late on, the out-easing goes beyond its
    // target; the exact checks at 1 matter because that value stays on the node.
    EXPECT_LT(EaseBackIn::ease(0.3f), 0.0f);
    EXPECT_GT(EaseBackOut::ease(0.7f), 1.0f);
    node->runAction(EaseBackOut::create(ScaleTo::create(0.5, 2.0f)));
    frames(30);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 2.0f);
}

TEST_F(ActionsTest, SequenceWhoseCallBackRemovesItsTargetStopsSoundly) {
    // The weak reference shows that the node really dies: the call-back takes it out of the scene
    // and drops the fixture's reference, so only the running action machinery could still hold it.
    WeakRef<Node> weak(node.get());
    bool after = false;
    node->runAction(seq(call([this] {
                            node->removeFromParent();
                            node = nullptr;
                        }),
                        MoveBy::create(0.1, {10, 0}), call([&] { after = true; })));
    frames(10);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_FALSE(after);
}

TEST_F(ActionsTest, CallBackMayStopOtherActionsAndAddNewOnes) {
    auto other = Node::create();
    scene->addChild(other);
    other->runAction(MoveBy::create(1.0, {100, 0}));
    int added = 0;
    node->runAction(call([&] {
        // Both calls change the manager's lists while it is stepping through them. The other node
        // would move at most 5 in three frames, so the limit of 10 holds even if it got a step in
        // first.
        other->stopAllActions();
        node->runAction(call([&] { ++added; }));
    }));
    frames(3);
    EXPECT_EQ(added, 1);
    EXPECT_LT(other->getPositionX(), 10.0f);
}

// The finished call-back holds the last reference to a node with actions of its own: dropping
// it destroys that node while the manager tidies its lists, and the targets after it run on.
TEST_F(ActionsTest, FinishedActionThatDestroysANodeLeavesTheOtherTargetsRunning) {
    auto keeper = Node::create();
    WeakRef<Node> weak(keeper.get());
    auto after = Node::create();
    scene->addChild(after);
    node->runAction(MoveBy::create(1.0, {60, 0}));
    auto holder = Node::create();
    scene->addChild(holder);
    // From the reset of keeper below, this capture is the only reference left to that node, which
    // never enters the scene.
    holder->runAction(call([kept = keeper] { (void)kept; }));
    keeper->runAction(MoveBy::create(1.0, {10, 0}));
    keeper = nullptr;
    after->runAction(MoveBy::create(1.0, {0, 60}));
    frames(30);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 0.01f);
    EXPECT_NEAR(after->getPositionY(), 30.0f, 0.01f);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 60.0f, 0.01f);
    EXPECT_NEAR(after->getPositionY(), 60.0f, 0.01f);
    EXPECT_EQ(after->getNumberOfRunningActions(), 0u);
}

// Views are built and dropped between frames (a screen built and thrown away, a benchmark's
// loop): what the manager keeps of destroyed targets must not pile up until the next frame.
TEST_F(ActionsTest, TargetsDestroyedBetweenFramesLeaveNothingBehind) {
    auto& manager = Director::instance().getActionManager();
    node->runAction(MoveBy::create(10.0, {10, 0}));
    for (int i = 0; i < 10000; ++i) {
        auto passing = Node::create();
        passing->runAction(seq(MoveBy::create(1.0, {5, 0}), call([] {})));
    }
    // The manager may hold some entries of dead targets for a while, but 10,000 must not collect
    // without a frame. After real frames only the fixture's node may remain.
    EXPECT_LT(manager.targetEntries(), 200u);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 0.5f, 0.01f);
    EXPECT_EQ(manager.targetEntries(), 1u);
}

TEST_F(ActionsTest, ActionsOfANodeOutsideTheSceneWaitUntilItEnters) {
    auto outside = Node::create();
    outside->runAction(MoveBy::create(0.1, {10, 0}));
    // Ten frames are more than the 0.1 s action needs, so it would have finished if its time ran
    // outside the scene. Once inside, it takes its full six.
    frames(10);
    EXPECT_FLOAT_EQ(outside->getPositionX(), 0);
    scene->addChild(outside);
    frames(6);
    EXPECT_FLOAT_EQ(outside->getPositionX(), 10);
}

TEST_F(ActionsTest, PausedTargetKeepsItsActionsWhereTheyAre) {
    node->runAction(MoveBy::create(1.0, {60, 0}));
    frames(30);
    node->pause();
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    node->resume();
    // The paused half second is not caught up: these 30 frames move the node by the remaining 30
    // only.
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
}

TEST_F(ActionsTest, PausedTargetKeepsActionsAddedLaterPausedUntilResumed) {
    // However the node came to have no running action when it was paused, an action run on
    // it afterwards waits for the resume.
    struct Case {
        const char* how;
        std::function<void(Node&)> beforePause;
        std::function<void(Node&)> whilePaused;
    };
    const std::vector<Case> cases{
        {"never ran an action", [](Node&) {}, [](Node&) {}},
        {"its action finished before the pause",
         [this](Node& n) {
             // The delay needs three frames; five make sure that it has ended and been removed
             // before the pause.
             n.runAction(delay(0.05));
             frames(5);
         },
         [](Node&) {}},
        {"its actions were stopped while paused", [](Node& n) { n.runAction(delay(1.0)); },
         [this](Node& n) {
             n.stopAllActions();
             frames(1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        auto target = Node::create();
        scene->addChild(target);
        c.beforePause(*target);
        target->pause();
        c.whilePaused(*target);
        target->runAction(MoveBy::create(0.1, {10, 0}));
        frames(30);
        EXPECT_FLOAT_EQ(target->getPositionX(), 0);
        target->resume();
        frames(6);
        EXPECT_FLOAT_EQ(target->getPositionX(), 10);
    }
}

TEST_F(ActionsTest, SpawnRunsItsPartsTogetherAndEndsWithTheLongest) {
    bool done = false;
    node->runAction(
        seq(spawn(MoveBy::create(0.2, {20, 0}), FadeTo::create(0.5, 0)), call([&] { done = true; })));
    // Twelve frames are 0.2 s, the end of the move but not of the fade. The call must wait for the
    // full 0.5 s, 18 frames later.
    frames(12);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20);
    EXPECT_FALSE(done);
    frames(18);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_TRUE(done);
}

TEST_F(ActionsTest, RemovingWithCleanupStopsTheWholeSubtree) {
    auto child = Node::create();
    node->addChild(child);
    child->runAction(MoveBy::create(1.0, {60, 0}));
    int fired = 0;
    child->schedule([&](float) { ++fired; }, "tick", 0.0f);
    // The fixture's reference keeps the node alive while it is out of the scene. Adding it back
    // must not revive the child's action or its timer, which the removal dropped rather than
    // paused.
    node->removeFromParent();
    scene->addChild(node);
    frames(5);
    EXPECT_FLOAT_EQ(child->getPositionX(), 0);
    EXPECT_EQ(fired, 0);
}
