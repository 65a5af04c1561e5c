// The effect layer: hint heads, stars, and the guard while a drag copy exists.
#include "GameFixture.h"

#include "shell/ToviEffectLayer.h"
#include "shell/ToviEffectManager.h"
#include "shell/ToviScreenManager.h"

#include <engine/Director.h>
#include <engine/Sprite.h>

#include <functional>

using Effects = GameFixture;

namespace {
// Looks at direct children alone, not at grandchildren. The comparison adds 1 or 0 to the sum, and
// an empty name counts the children that were never named.
size_t childrenNamed(engine::Node* parent, const std::string& name) {
    size_t n = 0;
    for (const auto& c : parent->getChildren())
        n += c->getName() == name;
    return n;
}

// Needs a running scene, so boot() has to come first. With the anchor in the middle, a 100 by 80
// node at (300, 200) spans 250 to 350 across and 160 to 240 up; the expected positions below are
// worked out from such edges.
engine::RefPtr<engine::Node> target(engine::Vec2 at, engine::Size size, float scale = 1.0f) {
    auto node = engine::Node::create();
    node->setContentSize(size);
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(at);
    node->setScale(scale);
    engine::Director::instance().getRunningScene()->addChild(node);
    return node;
}
} // namespace

TEST_F(Effects, ReplacingHeadsLeaveOneAndCircleHeadsAddUp) {
    boot();
    ToviEffectLayer* fx = ToviEffectLayer::getInstance();
    auto node = target({300, 200}, {100, 80});
    fx->addInstructHead(node, HEAD_TOP, HEAD_MOVE_UP, false);
    fx->addInstructHead(node, HEAD_TOP, HEAD_MOVE_UP, false);
    fx->addClickHead(node, HEAD_CENTER);
    fx->addClickHead(node, HEAD_CENTER);
    fx->addMoveHead(engine::Vec2{0, 0}, engine::Vec2{10, 10});
    fx->addMoveHead(engine::Vec2{0, 0}, engine::Vec2{10, 10});
    // Circle heads are the exception: two calls leave two nodes, and one removal takes away one of
    // them, so adds and removals have to be paired.
    fx->addCricleHead(node);
    fx->addCricleHead(node);
    EXPECT_EQ(childrenNamed(fx, "instruct_head"), 1u);
    EXPECT_EQ(childrenNamed(fx, "click_head"), 1u);
    EXPECT_EQ(childrenNamed(fx, "move_head"), 1u);
    EXPECT_EQ(childrenNamed(fx, "circle_head"), 2u);
    fx->removeCricleHead();
    EXPECT_EQ(childrenNamed(fx, "circle_head"), 1u);
    fx->removeClickHead();
    // The second removal finds no hand left and has to pass quietly.
    fx->removeClickHead();
    EXPECT_EQ(childrenNamed(fx, "click_head"), 0u);
}

TEST_F(Effects, HeadsAndParticlesAskedForWithoutANodeAddNothing) {
    boot();
    ToviEffectLayer* fx = ToviEffectLayer::getInstance();
    auto node = target({300, 200}, {100, 80});
    // The calls are wrapped in functions so that one loop can measure the child count around each
    // of them. The typed null pointers select the overload that takes a node.
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"circle head", [&] { fx->addCricleHead(nullptr); }},
        {"move head from no node",
         [&] {
             fx->addMoveHead(nullptr, engine::Vec2{10, 10});
         }},
        {"move head from no node to a node", [&] { fx->addMoveHead(nullptr, node.get()); }},
        {"move head from a node to no node",
         [&] { fx->addMoveHead(node.get(), static_cast<engine::Node*>(nullptr)); }},
        {"particle", [&] { fx->addParticle("xiaoxing.plist", static_cast<engine::Node*>(nullptr)); }},
    };
    for (const Case& c : cases) {
        // Counted afresh for each case, so a call that does add something fails its own case and
        // not the ones after it.
        const size_t before = fx->getChildren().size();
        c.call();
        EXPECT_EQ(fx->getChildren().size(), before) << c.what;
    }
}

TEST_F(Effects, InstructHeadSitsAndTurnsByItsPosition) {
    boot();
    ToviEffectLayer* fx = ToviEffectLayer::getInstance();
    // At scale 2 the node covers 200 to 400 across and 120 to 280 up. The expected corners are
    // therefore (200, 280), (400, 280), (200, 120) and (400, 120), which shows that the scale is
    // part of the sum.
    auto node = target({300, 200}, {100, 80}, 2.0f);
    struct Case {
        HEADPOSITION position;
        float rotation, x, y;
    };
    // HEAD_LEFT and HEAD_RIGHT are expected to leave the arrow unturned at (0, 0), while the other
    // seven positions place it on the node.
    const Case cases[] = {
        {HEAD_LEFT_TOP, -40, 200, 280}, {HEAD_LEFT, 0, 0, 0},    {HEAD_LEFT_BOTTOM, -140, 200, 120},
        {HEAD_RIGHT_TOP, 40, 400, 280}, {HEAD_RIGHT, 0, 0, 0},   {HEAD_RIGHT_BOTTOM, 140, 400, 120},
        {HEAD_CENTER, 0, 300, 200},     {HEAD_TOP, 0, 300, 280}, {HEAD_BOTTOM, 180, 300, 120}};
    for (const Case& c : cases) {
        // The new arrow replaces the one of the previous case, so the lookup by name finds the
        // right one. No time passes before the checks, because the bobbing would move the arrow
        // off its place.
        fx->addInstructHead(node, c.position, HEAD_MOVE_DOWN, false);
        engine::Node* arrow = fx->getChildByName("instruct_head");
        ASSERT_NE(arrow, nullptr);
        EXPECT_FLOAT_EQ(arrow->getRotation(), c.rotation) << c.position;
        EXPECT_NEAR(arrow->getPositionX(), c.x, 0.01) << c.position;
        EXPECT_NEAR(arrow->getPositionY(), c.y, 0.01) << c.position;
    }
    fx->addInstructHead(node, HEAD_TOP, HEAD_MOVE_DOWN, false);
    EXPECT_EQ(fx->getChildByName("instruct_head")->getAnchorPoint(), (engine::Vec2{0.5f, 0.0f}));
    // The outside flag moves a left-top arrow out by half its own size.
    fx->addInstructHead(node, HEAD_LEFT_TOP, HEAD_MOVE_DOWN, true);
    engine::Node* arrow = fx->getChildByName("instruct_head");
    // The content size is the unscaled one, hence the factors getScaleX() and getScaleY(). Outside
    // a left-top corner means less x and more y.
    const engine::Size a = arrow->getContentSize();
    EXPECT_NEAR(arrow->getPositionX(), 200 - a.width / 2 * arrow->getScaleX(), 0.01);
    EXPECT_NEAR(arrow->getPositionY(), 280 + a.height / 2 * arrow->getScaleY(), 0.01);
}

TEST_F(Effects, InstructHeadBobsByItsMoveOffset) {
    boot();
    advance(3.0);
    // The plain numbers 2, 3 and 8 check that a move without a direction gives a zero offset.
    const struct {
        int move;
        engine::Vec2 d;
    } cases[] = {{HEAD_MOVE_DOWN, {0, -30}},
                 {HEAD_MOVE_UP, {0, 30}},
                 {2, {0, 0}},
                 {3, {0, 0}},
                 {HEAD_MOVE_RIGHT_DOWN, {30, -30}},
                 {HEAD_MOVE_RIGHT_UP, {30, 30}},
                 {HEAD_MOVE_LEFT_DOWN, {-30, -30}},
                 {HEAD_MOVE_LEFT_UP, {-30, 30}},
                 {8, {0, 0}}};
    for (const auto& c : cases)
        EXPECT_EQ(ToviEffectLayer::headMoveOffset(c.move), c.d) << c.move;
    auto node = target({300, 200}, {100, 80});
    ToviEffectLayer::getInstance()->addInstructHead(node, HEAD_CENTER, HEAD_MOVE_UP, false);
    // The first frame puts the arrow at the full offset, 200 + 30 = 230. Half a second later it
    // has drifted half of the way back, to 215.
    advance(1.0 / 60.0);
    engine::Node* arrow = ToviEffectLayer::getInstance()->getChildByName("instruct_head");
    EXPECT_NEAR(arrow->getPositionY(), 230, 1.0);
    advance(0.5);
    EXPECT_NEAR(arrow->getPositionY(), 215, 1.0);
}

TEST_F(Effects, ClickHeadPointsAtTheCentreOrTheRightEdge) {
    boot();
    ToviEffectLayer* fx = ToviEffectLayer::getInstance();
    auto node = target({300, 200}, {100, 80});
    // With the anchor at the lower left corner the node spans 300 to 400 across and 200 to 280 up,
    // so its centre is (350, 240) and differs from its position.
    node->setAnchorPoint({0, 0});
    fx->addClickHead(node, HEAD_CENTER);
    engine::Node* hand = fx->getChildByName("click_head");
    EXPECT_NEAR(hand->getPositionX(), 350, 0.01);
    EXPECT_NEAR(hand->getPositionY(), 240, 0.01);
    EXPECT_EQ(hand->getAnchorPoint(), (engine::Vec2{0.25f, 0.7f}));
    fx->addClickHead(node, HEAD_RIGHT);
    // Fetched again because the second call has replaced the first hand; the old pointer must not
    // be used any more.
    hand = fx->getChildByName("click_head");
    EXPECT_NEAR(hand->getPositionX(), 400, 0.01);
    EXPECT_NEAR(hand->getPositionY(), 200, 0.01);
    fx->addClickHead(node, HEAD_LEFT_TOP);
    EXPECT_NEAR(fx->getChildByName("click_head")->getPositionX(), 300, 0.01);
}

TEST_F(Effects, StarsComeInBatchesOfFiveEveryTenthOfASecondAndLiveForOnePointOneSeconds) {
    boot();
    advance(3.0);
    ToviEffectLayer* fx = ToviEffectLayer::getInstance();
    ASSERT_TRUE(fx->getIsScreenStar());
    // Clears the stars left from the first three seconds, so that the counts below start at zero.
    fx->removeAllChildren();
    const size_t before = childrenNamed(fx, "");
    EXPECT_EQ(before, 0u);
    advance(0.1);
    EXPECT_EQ(fx->getChildrenCount(), 5u);
    advance(0.1);
    EXPECT_EQ(fx->getChildrenCount(), 10u);
    // Long enough for the first batches to die. A life of 1.1 s with a batch each 0.1 s gives 11 *
    // 5 = 55 stars, or 60 while a twelfth batch overlaps.
    advance(1.5);
    // Steady state: eleven or twelve batches alive at once.
    EXPECT_GE(fx->getChildrenCount(), 55u);
    EXPECT_LE(fx->getChildrenCount(), 60u);
    // Stops new batches, while stars already out live to their end; 1.2 s outlasts their 1.1 s.
    fx->setIsScreenStar(false);
    advance(1.2);
    EXPECT_EQ(fx->getChildrenCount(), 0u);
}

TEST_F(Effects, ATouchWhileADragCopyExistsReachesNoScreen) {
    boot();
    advance(4.0);
    auto copy = engine::Sprite::create("head.png");
    // The name alone makes this sprite count as a drag copy; no drag has been started.
    copy->setName("drop_view");
    ToviEffectLayer::getInstance()->addChild(copy, 100);
    // Reads off the calls made so far, so that the checks see just those caused by the taps.
    javaCalls();
    tap("@ui:common");
    EXPECT_TRUE(javaCalls().empty());
    copy->removeFromParent();
    ASSERT_EQ(ToviEffectLayer::getInstance()->getChildByName("drop_view"), nullptr);
    tap("@ui:common");
    EXPECT_EQ(javaCalls(), (std::vector<std::string>{"onCommon"}));
}

TEST_F(Effects, BigToSmallBouncesAndCallsBackAfterFourTenths) {
    boot();
    advance(3.0);
    auto node = target({100, 100}, {10, 10}, 2.0f);
    bool called = false;
    ToviEffectManager::getInstance()->playBigToSmall(node, [&] { called = true; });
    // At half of the 0.4 s the scale peaks at 2.0 * 1.2 = 2.4. It is relative to the node's own
    // scale, to which it returns before the callback is checked.
    advance(0.2);
    EXPECT_NEAR(node->getScale(), 2.4f, 1e-3);
    advance(0.15);
    EXPECT_FALSE(called);
    advance(0.05);
    EXPECT_NEAR(node->getScale(), 2.0f, 1e-3);
    EXPECT_TRUE(called);
}

TEST_F(Effects, FinishedAndDressUpParticlesPlayTheirSound) {
    boot();
    advance(3.0);
    effects();
    auto node = target({100, 100}, {10, 10});
    // No time passes between this count and the next, so no star batch can slip in and the
    // difference is the two particles.
    const size_t before = ToviEffectLayer::getInstance()->getChildrenCount();
    ToviEffectManager::getInstance()->addFinishedPar(node);
    ToviEffectManager::getInstance()->addDressUpPar(node);
    EXPECT_EQ(ToviEffectLayer::getInstance()->getChildrenCount(), before + 2);
    EXPECT_EQ(effects(), (std::vector<std::string>{"lingling.mp3", "lingling.mp3"}));
}
