// Touch and key routing: priorities, swallowing, claims, removal during dispatch.
#include "engine/Director.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Feeds touches and keys into the Director's queue, steps one frame so that the EventDispatcher
// delivers them, and compares the order of calls written to a shared string. Listeners made by the
// fixture append their name when asked about a new touch, and the name with a suffix for the later
// phases. The tests differ in how listeners are ordered, whether they claim or swallow, and what
// changes while a gesture or a dispatch is under way.
constexpr double kFrame = 1.0 / 60.0;

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        scene = Scene::create();
        Director::instance().runWithScene(scene);
    }
    void TearDown() override {
        scene = nullptr;
        Director::reset();
    }
    // The claim flag is what onTouchBegan returns: true makes the listener an owner of the touch,
    // so it gets the later phases. The name is captured by value because the callbacks outlive
    // this call. They also write to the fixture's log through this, so they must not run after the
    // fixture is gone.
    RefPtr<EventListenerTouchOneByOne> listener(std::string name, bool claim, bool swallow = true) {
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log += name + ";";
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log += name + ":m;"; };
        l->onTouchEnded = [this, name](Touch*, Event*) { log += name + ":e;"; };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log += name + ":c;"; };
        return l;
    }
    // Queuing alone delivers nothing; the step runs the dispatch. The id ties the phases of one
    // gesture together, so calls that belong together must use the same one.
    void touch(TouchPhase phase, Vec2 p = {10, 10}, int id = 0) {
        Director::instance().queueTouch(phase, id, p);
        Director::instance().step(kFrame);
    }
    EventDispatcher& events() { return Director::instance().getEventDispatcher(); }

    RefPtr<Scene> scene;
    std::string log;
};

} // namespace

TEST_F(InputTest, FixedNegativeThenSceneGraphTopmostFirstThenPositive) {
    auto low = Node::create(), high = Node::create(), under = Node::create();
    scene->addChild(low, 0);
    scene->addChild(high, 5);
    scene->addChild(under, -1);
    // Registered in a mixed order on purpose, so the result can come from priorities alone. No
    // listener claims, so the search passes through the whole list: -3, -2, then the nodes by
    // z-order 5, 0, -1, and last 2.
    events().addEventListenerWithFixedPriority(listener("p2", false), 2);
    events().addEventListenerWithSceneGraphPriority(listener("low", false), low);
    events().addEventListenerWithSceneGraphPriority(listener("under", false), under);
    events().addEventListenerWithFixedPriority(listener("m2", false), -2);
    events().addEventListenerWithSceneGraphPriority(listener("high", false), high);
    events().addEventListenerWithFixedPriority(listener("m3", false), -3);
    touch(TouchPhase::Began);
    EXPECT_EQ(log, "m3;m2;high;low;under;p2;");
}

TEST_F(InputTest, SwallowingClaimEndsTheSearchAndGetsTheRestOfTheGesture) {
    auto a = Node::create(), b = Node::create();
    scene->addChild(a);
    // Both nodes have the same z-order, so the one added later lies on top and its listener is
    // asked first.
    scene->addChild(b);
    events().addEventListenerWithSceneGraphPriority(listener("a", true), a);
    events().addEventListenerWithSceneGraphPriority(listener("b", true), b);
    touch(TouchPhase::Began);
    touch(TouchPhase::Moved);
    touch(TouchPhase::Ended);
    // The claim by b also swallows, so a is not even asked, and the move and the end go to b
    // alone.
    EXPECT_EQ(log, "b;b:m;b:e;");
}

TEST_F(InputTest, NonSwallowingClaimLetsOthersClaimToo) {
    auto a = Node::create(), b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    events().addEventListenerWithSceneGraphPriority(listener("a", true), a);
    // The last argument turns swallowing off, so the search goes on to a after b has claimed. Both
    // then own the touch and get its end in the order they claimed it.
    events().addEventListenerWithSceneGraphPriority(listener("b", true, false), b);
    touch(TouchPhase::Began);
    touch(TouchPhase::Ended);
    EXPECT_EQ(log, "b;a;b:e;a:e;");
}

TEST_F(InputTest, SceneGraphListenersOutsideTheRunningSceneAreNotAsked) {
    auto inScene = Node::create(), outside = Node::create();
    scene->addChild(inScene);
    events().addEventListenerWithSceneGraphPriority(listener("in", false), inScene);
    // This listener would claim and log "out;" if it were asked; its node has no path to the
    // running scene.
    events().addEventListenerWithSceneGraphPriority(listener("out", true), outside);
    // Hiding a node does not silence its listener; one that should ignore touches while hidden has
    // to check that itself.
    inScene->setVisible(false);
    touch(TouchPhase::Began);
    EXPECT_EQ(log, "in;");
}

TEST_F(InputTest, ATouchWhoseOwnerIsRemovedMidGestureIsSafe) {
    auto owner = Node::create();
    scene->addChild(owner);
    events().addEventListenerWithSceneGraphPriority(listener("o", true), owner);
    touch(TouchPhase::Began);
    owner->removeFromParent();
    // Drops the test's own reference as well, so nothing here keeps the node alive for the rest of
    // the gesture.
    owner = nullptr;
    touch(TouchPhase::Moved);
    touch(TouchPhase::Ended);
    // Neither the move nor the end is delivered, and no cancel is sent for the removal either.
    EXPECT_EQ(log, "o;");
    // The record of the touch must go away too, even though its owner never saw the end.
    EXPECT_EQ(events().activeTouchCount(), 0u);
}

TEST_F(InputTest, ListenersAddedOrRemovedDuringADispatchAreSafe) {
    auto a = Node::create(), b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    // Kept in a variable because the callback below needs this exact listener to remove it.
    auto la = listener("a", false);
    auto lb = EventListenerTouchOneByOne::create();
    // Node b is on top, so this runs before a's turn. The removal takes effect at once and a is
    // skipped, while the added listener waits for the next dispatch although its priority of -5
    // would put it first.
    lb->onTouchBegan = [&](Touch*, Event*) {
        log += "b;";
        events().removeEventListener(la);
        events().addEventListenerWithFixedPriority(listener("new", true), -5);
        return false;
    };
    events().addEventListenerWithSceneGraphPriority(la, a);
    events().addEventListenerWithSceneGraphPriority(lb, b);
    touch(TouchPhase::Began);
    EXPECT_EQ(log, "b;");
    // A second touch with its own id. Now the new listener is asked first, claims and swallows, so
    // b is not asked again.
    touch(TouchPhase::Began, {1, 1}, 1);
    EXPECT_EQ(log, "b;new;");
}

TEST_F(InputTest, SeveralTouchesAtOnceGoToTheirOwnClaimers) {
    auto a = Node::create(), b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    auto first = listener("first", true);
    bool taken = false;
    // Replaces only the began callback; the ended one from the helper stays and writes "first:e;".
    // The flag makes this listener take one touch and refuse the next, which then falls through to
    // the node below.
    first->onTouchBegan = [&](Touch*, Event*) {
        if (taken)
            return false;
        taken = true;
        log += "first;";
        return true;
    };
    events().addEventListenerWithSceneGraphPriority(first, b);
    events().addEventListenerWithSceneGraphPriority(listener("second", true), a);
    touch(TouchPhase::Began, {1, 1}, 0);
    touch(TouchPhase::Began, {2, 2}, 1);
    // The touches end in the reverse of their starting order, so the log shows that an end is
    // routed by touch id and not by who claimed first.
    touch(TouchPhase::Ended, {2, 2}, 1);
    touch(TouchPhase::Ended, {1, 1}, 0);
    EXPECT_EQ(log, "first;second;second:e;first:e;");
}

TEST_F(InputTest, BackKeyReleaseReachesTheKeyboardListener) {
    auto owner = Node::create();
    scene->addChild(owner);
    auto keys = EventListenerKeyboard::create();
    std::vector<int> released;
    keys->onKeyReleased = [&](KeyCode code, Event*) { released.push_back(static_cast<int>(code)); };
    events().addEventListenerWithSceneGraphPriority(keys, owner);
    // The second argument tells press from release; false is a release.
    Director::instance().queueKey(KeyCode::Back, false);
    Director::instance().step(kFrame);
    ASSERT_EQ(released.size(), 1u);
    // Pins the numeric value of KeyCode::Back, so renumbering the enum fails here.
    EXPECT_EQ(released[0], 6);
}

TEST_F(InputTest, InputIsDispatchedBeforeTheActionsOfTheFrame) {
    auto owner = Node::create();
    scene->addChild(owner);
    std::string order;
    // The timer is set up before the listener and with interval 0, so it is due in the very frame
    // that delivers the touch. Touch still comes first, which means a timer sees the state that
    // this frame's input has left.
    owner->schedule([&](float) { order += "timer;"; }, "t", 0.0f);
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        order += "touch;";
        return true;
    };
    events().addEventListenerWithSceneGraphPriority(l, owner);
    touch(TouchPhase::Began);
    EXPECT_EQ(order, "touch;timer;");
}
