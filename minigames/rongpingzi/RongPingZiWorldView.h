// RongPingZiWorldView: the bottle game's rigid-body world (Box2D) and what keeps it and the
// nodes in step: 68 screen points to the metre, node rotation in degrees clockwise against the
// body's angle in radians counter-clockwise. Each body's user data is its node. It steps the
// world on a 0.02 s timer while the game is neither over nor scrolling, makes the target plank
// solid only once the bottle comes down on it from above, drops planks that scrolled off the
// bottom, and judges contacts: landing on the target, or touching anything else.
// Depends on: Box2D, RongPingZiData, the base view.
#pragma once

#include "shell/ToviBaseView.h"

#include <box2d/box2d.h>

#include <memory>

class RongPingZiWorldView : public ToviBaseView, public b2ContactListener {
public:
    // Screen points per physics metre.
    static constexpr float kPtmRatio = 68.0f;

    ~RongPingZiWorldView() override;
    std::string className() const override { return "RongPingZiWorldView"; }

    void onEnter() override;
    void onExit() override;

    // Makes the world: gravity 3 window heights a second squared, sleeping, continuous physics.
    void addWorld();
    // The bottle's dynamic body at the bottle node's place.
    void addPingZiBody();
    // The target plank's static body at its place, unless it has one already.
    void addQiaoBody();
    // The bottle touched the target plank: 2 s later the throw counts, unless it touches again.
    void onDecodeHit(engine::Node* qiao);
    void BeginContact(b2Contact* contact) override;
    // One physics tick of `dt` seconds.
    void update(float dt);

    virtual void onGameOver() {}
    virtual void onGameSuccess() {}

    b2World* getWorld() const { return world_.get(); }
    b2Body* getPingZiBody() const { return pingZiBody_; }
    engine::Node* getPingZi() const { return pingZi_.get(); }
    // The body whose user data is the node, or null.
    b2Body* getBodyOf(const engine::Node* node) const;

    // Node position and rotation to body transform, and back.
    static void setBodyFromNode(b2Body* body, const engine::Node& node);
    static void setNodeFromBody(engine::Node& node, const b2Body& body);

protected:
    // A dynamic or static body with one box the node's on-screen size, the node as user data.
    b2Body* addBoxBody(engine::Node* node, b2BodyType type);
    void setPingZi(engine::Node* node) { pingZi_ = node; }

private:
    std::unique_ptr<b2World> world_;
    engine::WeakRef<engine::Node> pingZi_;
    b2Body* pingZiBody_ = nullptr;
};
