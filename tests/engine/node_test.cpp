// The scene graph: order of children, transforms, hit boxes, enter/exit, weak handles.
#include "engine/Director.h"
#include "engine/Node.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Checks the scene graph through small trees built by hand: a test links a few nodes, then reads
// order, points, boxes or state back. Nodes mostly come from named(), whose size is zero unless
// given, and names() flattens a child list so that order compares in one step. A scene runs in the
// enter/exit test alone, but the Director is one shared instance, so the fixture resets it before
// and after each test.
class NodeTest : public ::testing::Test {
protected:
    void SetUp() override { Director::reset(); }
    void TearDown() override { Director::reset(); }
};

std::vector<std::string> names(const Node& n) {
    std::vector<std::string> out;
    for (auto& c : n.getChildren())
        out.push_back(c->getName());
    return out;
}

RefPtr<Node> named(const char* name, float w = 0, float h = 0) {
    auto n = Node::create();
    n->setName(name);
    n->setContentSize({w, h});
    return n;
}

} // namespace

TEST_F(NodeTest, ChildrenStayInZThenArrivalOrder) {
    auto parent = Node::create();
    parent->addChild(named("a"), 1);
    parent->addChild(named("b"), -1);
    parent->addChild(named("c"), 1);
    parent->addChild(named("d"), 0);
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"b", "d", "a", "c"}));
    // The z order is 1 already, yet setting it again counts as a new arrival and moves a behind c.
    parent->getChildByName("a")->setLocalZOrder(1);
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"b", "d", "c", "a"}));
}

TEST_F(NodeTest, ChildByNameAndTagFindTheFirstInOrder) {
    auto parent = Node::create();
    auto late = named("x");
    late->setTag(7);
    auto early = named("x");
    early->setTag(7);
    parent->addChild(late, 2);
    parent->addChild(early, 1);
    // The node added second wins, because z 1 sorts before z 2.
    EXPECT_EQ(parent->getChildByName("x"), early.get());
    EXPECT_EQ(parent->getChildByTag(7), early.get());
    EXPECT_EQ(parent->getChildByName("missing"), nullptr);
}

TEST_F(NodeTest, ChildPositionCountsFromParentLowerLeftWhateverItsAnchor) {
    auto parent = named("p", 100, 50);
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setPosition(200, 100);
    auto child = named("c", 10, 10);
    child->setPosition(0, 0);
    parent->addChild(child);
    // The parent's lower-left corner is at 200 - 0.5 * 100 = 150 and 100 - 0.5 * 50 = 75, and the
    // child adds no offset.
    const Vec2 w = child->convertToWorldSpace({0, 0});
    EXPECT_FLOAT_EQ(w.x, 150);
    EXPECT_FLOAT_EQ(w.y, 75);
}

TEST_F(NodeTest, RotationIsClockwiseInDegrees) {
    auto n = named("n", 10, 10);
    n->setRotation(90);
    const Vec2 p = n->convertToWorldSpace({1, 0});
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.y, -1, 1e-5);
}

TEST_F(NodeTest, BoundingBoxIsTheTransformedContentInParentSpace) {
    auto n = named("n", 40, 20);
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(100, 100);
    n->setScale(2, 0.5f);
    const Rect box = n->getBoundingBox();
    // Scaled about its centre, the content is 40 * 2 = 80 wide and 20 * 0.5 = 10 tall, so it
    // reaches 40 and 5 from (100, 100).
    EXPECT_FLOAT_EQ(box.minX(), 60);
    EXPECT_FLOAT_EQ(box.maxX(), 140);
    EXPECT_FLOAT_EQ(box.minY(), 95);
    EXPECT_FLOAT_EQ(box.maxY(), 105);
}

TEST_F(NodeTest, ZeroScaleGivesNoHitAndNoNaN) {
    auto parent = named("p", 100, 100);
    parent->setScale(0);
    auto child = named("c", 10, 10);
    parent->addChild(child);
    EXPECT_TRUE(parent->getBoundingBox().isEmpty());
    EXPECT_FALSE(parent->getBoundingBox().containsPoint(parent->getPosition()));
    // The parent's zero scale flattens the child's world transform, which then has no inverse: the
    // optional form says so by being empty, the plain form must still return a finite point
    // outside the child's box.
    EXPECT_FALSE(child->tryConvertToNodeSpace({5, 5}).has_value());
    const Vec2 p = child->convertToNodeSpace({5, 5});
    EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y));
    EXPECT_FALSE(child->getBoundingBox().containsPoint(p));
}

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtree) {
    auto scene = Scene::create();
    auto a = named("a");
    auto b = named("b");
    a->addChild(b);
    scene->addChild(a);
    EXPECT_FALSE(b->isRunning());
    Director::instance().runWithScene(scene);
    EXPECT_TRUE(b->isRunning());
    a->removeFromParent();
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(b->isRunning());
    EXPECT_EQ(a->getParent(), nullptr);
}

TEST_F(NodeTest, WeakHandleReadsNullOnceTheNodeIsDestroyed) {
    WeakRef<Node> weak;
    {
        auto parent = Node::create();
        auto child = named("c");
        parent->addChild(child);
        weak = child.get();
        // From here the parent holds the last strong reference.
        child = nullptr;
        EXPECT_NE(weak.get(), nullptr);
        parent->removeAllChildren();
    }
    EXPECT_EQ(weak.get(), nullptr);
}

TEST_F(NodeTest, VisibleOnScreenNeedsEveryAncestorVisible) {
    auto a = named("a");
    auto b = named("b");
    a->addChild(b);
    EXPECT_TRUE(isVisibleOnScreen(b));
    a->setVisible(false);
    EXPECT_FALSE(isVisibleOnScreen(b));
}
