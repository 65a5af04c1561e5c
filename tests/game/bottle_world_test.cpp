// The bottle game's world takes any node it is given: one whose picture did not load (no size)
// or whose size is absurd still gets a box Box2D accepts.
#include "minigames/rongpingzi/RongPingZiWorldView.h"

#include <engine/Node.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class TestWorld : public RongPingZiWorldView {
public:
    b2Body* box(engine::Node* node) { return addBoxBody(node, b2_dynamicBody); }
};

} // namespace

TEST(BottleWorld, ANodeWithoutAUsableSizeGetsABoxWithArea) {
    const engine::Size sizes[] = {
        {0, 0}, {0, 40}, {std::numeric_limits<float>::infinity(), 10}, {1e38f, 1e38f}};
    auto world = engine::make<TestWorld>();
    world->addWorld();
    for (const engine::Size& size : sizes) {
        auto node = engine::Node::create();
        node->setContentSize(size);
        b2Body* body = world->box(node.get());
        ASSERT_NE(body, nullptr);
        ASSERT_NE(body->GetFixtureList(), nullptr);
        EXPECT_GT(body->GetMass(), 0.0f) << size.width << " x " << size.height;
        world->getWorld()->Step(0.02f, 8, 8);
        EXPECT_TRUE(std::isfinite(body->GetPosition().y));
    }
}
