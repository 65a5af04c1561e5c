// RongPingZiWorldView: the physics world, its tick and its contacts.
#include "minigames/rongpingzi/RongPingZiWorldView.h"

#include "minigames/rongpingzi/RongPingZiData.h"
#include "state/ToviSoundManager.h"

#include <engine/Actions.h>
#include <engine/Director.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace engine;

namespace {
constexpr float kDegreesPerRadian = 57.29578f;

// The pointer is the one addBoxBody stored as an integer. A null body or a body without a node
// gives null, so callers test the result, not the body.
Node* nodeOf(b2Body* body) {
    return body ? reinterpret_cast<Node*>(body->GetUserData().pointer) : nullptr;
}

// Half a box side in metres. A picture that did not load leaves its node without a size, and
// Box2D aborts on a box without area (or with one its mass sums overflow): such a side gets the
// smallest length the world handles, or a kilometre.
float halfExtent(float points) {
    constexpr float kLongest = 1000.0f;
    // A 136-point side becomes 68 points, then 1 metre. The absolute value covers a mirrored node,
    // whose scale is negative.
    const float half = std::abs(points) * 0.5f / RongPingZiWorldView::kPtmRatio;
    // NaN is tested first because std::clamp would hand it back unchanged.
    return std::isnan(half) ? b2_linearSlop : std::clamp(half, b2_linearSlop, kLongest);
}

// Added to or taken from a node's y, this gives its top or bottom edge, provided the anchor is in
// the middle.
float halfHeight(const Node& node) {
    return node.getContentSize().height * 0.5f * node.getScaleY();
}
} // namespace

RongPingZiWorldView::~RongPingZiWorldView() {
    // The world goes before the nodes its bodies point at (the children go with the base).
    if (world_)
        world_->SetContactListener(nullptr);
    world_.reset();
}

void RongPingZiWorldView::onEnter() {
    // The callback holds a plain `this`, so onExit has to take the timer off again. While the view
    // is off the scene the world stands still.
    schedule([this](float dt) { update(dt); }, "update", 0.02f);
    ToviBaseView::onEnter();
}

void RongPingZiWorldView::onExit() {
    unschedule("update");
    ToviBaseView::onExit();
}

void RongPingZiWorldView::addWorld() {
    const float height = Director::instance().getWinSize().height;
    // With a 680-point window this is 30 m/s², which is 30 × 68 = 2040 points a second squared.
    // Tying it to the height keeps a throw's fall in proportion on other windows.
    world_ = std::make_unique<b2World>(b2Vec2(0.0f, -(height / 680.0f) * 30.0f));
    world_->SetAllowSleeping(true);
    // Keeps a fast bottle from passing through a thin static plank between two ticks.
    world_->SetContinuousPhysics(true);
    world_->SetContactListener(this);
}

b2Body* RongPingZiWorldView::addBoxBody(Node* node, b2BodyType type) {
    if (!world_ || !node)
        return nullptr;
    b2BodyDef def;
    def.type = type;
    // The body does not own the node, so a node must not be freed while its body is still in the
    // world.
    def.userData.pointer = reinterpret_cast<uintptr_t>(node);
    b2Body* body = world_->CreateBody(&def);
    setBodyFromNode(body, *node);
    b2PolygonShape box;
    // The box is centred on the body's origin, which setBodyFromNode puts at the node's position.
    // Picture and box coincide only for a node anchored at its middle.
    box.SetAsBox(halfExtent(node->getContentSize().width * node->getScaleX()),
                 halfExtent(node->getContentSize().height * node->getScaleY()));
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.density = 1.0f;
    fixture.friction = 1.0f;
    // A bouncing bottle would touch the plank again, and each new touch restarts the two-second
    // wait in onDecodeHit.
    fixture.restitution = 0.0f;
    // Box2D clones the shape here, so the local `box` may go out of scope.
    body->CreateFixture(&fixture);
    return body;
}

// Needs addWorld and setPingZi first, otherwise the stored body is null. The world owns the body,
// so this pointer is good only as long as that world.
void RongPingZiWorldView::addPingZiBody() {
    pingZiBody_ = addBoxBody(pingZi_.get(), b2_dynamicBody);
}

void RongPingZiWorldView::addQiaoBody() {
    Node* target = RongPingZiData::getInstance()->getTargetQiao();
    if (target && !getBodyOf(target))
        addBoxBody(target, b2_staticBody);
}

b2Body* RongPingZiWorldView::getBodyOf(const Node* node) const {
    if (!world_ || !node)
        return nullptr;
    // A plank that has not turned solid yet has no body, so null is a normal answer here.
    for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext())
        if (nodeOf(body) == node)
            return body;
    return nullptr;
}

// The sign flips because the two sides turn in opposite directions: a node at 90 degrees clockwise
// gives an angle of -π/2.
void RongPingZiWorldView::setBodyFromNode(b2Body* body, const Node& node) {
    if (body)
        body->SetTransform(b2Vec2(node.getPositionX() / kPtmRatio, node.getPositionY() / kPtmRatio),
                           -node.getRotation() * std::numbers::pi_v<float> / 180.0f);
}

void RongPingZiWorldView::setNodeFromBody(Node& node, const b2Body& body) {
    node.setPosition(body.GetPosition().x * kPtmRatio, body.GetPosition().y * kPtmRatio);
    node.setRotation(-body.GetAngle() * kDegreesPerRadian);
}

void RongPingZiWorldView::update(float dt) {
    RongPingZiData* data = RongPingZiData::getInstance();
    if (!world_ || data->getIsEnd() || data->getIsPause())
        return;
    // BeginContact is called from inside this step, while the world is locked: bodies can't be
    // created or destroyed there.
    world_->Step(dt, 8, 8);

    const Size win = Director::instance().getWinSize();
    // The next pointer is read only after the body has been handled, so a body may not be
    // destroyed here without leaving the loop. A plank body added on the way goes to the front of
    // the list and is first met on the next tick.
    for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext()) {
        Node* node = nodeOf(body);
        if (!node)
            continue;
        const bool isPingZi = body == pingZiBody_;
        if (isPingZi && !data->getIsFall()) {
            // The target plank turns solid only for a bottle coming down on it from above, so a
            // rising bottle passes through it.
            Node* target = data->getTargetQiao();
            // The node still has last tick's position, since it is synced further down. A node
            // higher than its body therefore means the bottle moved down in this step.
            const bool fallingNow = node->getPositionY() > body->GetPosition().y * kPtmRatio;
            if (target && fallingNow &&
                node->getPositionY() - halfHeight(*node) >= target->getPositionY() + halfHeight(*target)) {
                // Set before the body is made, so the plank is handled once until the flag is
                // cleared. Example: with half heights 60 and 10 and a plank at y 400, the bottle's
                // centre must have been at 470 or higher.
                data->setIsFall(true);
                addQiaoBody();
            }
        }
        // The body overrules the node on each tick, so code that moves a node with a body must
        // move the body too, with setBodyFromNode.
        setNodeFromBody(*node, *body);
        if (data->isQiao(node) && node->getPositionY() <= -halfHeight(*node)) {
            // Scrolled off the bottom.
            data->removeQiao(node);
            // The node may be freed by this call, so it is not used afterwards.
            node->removeFromParent();
            world_->DestroyBody(body);
            // The loop can't go on from a destroyed body. Bodies not reached yet are synced on the
            // next tick.
            return;
        }
        // The limits apply to the bottle's centre, so half of it may stick out. There is no limit
        // at the top: a high throw can come down again.
        if (isPingZi &&
            (node->getPositionX() <= 0 || node->getPositionX() >= win.width || node->getPositionY() <= 0))
            onGameOver();
    }
}

// One step can report several contacts, so the end flag is checked for each of them.
void RongPingZiWorldView::BeginContact(b2Contact* contact) {
    RongPingZiData* data = RongPingZiData::getInstance();
    if (!data->getIsStart() || data->getIsEnd())
        return;
    Node* a = nodeOf(contact->GetFixtureA()->GetBody());
    Node* b = nodeOf(contact->GetFixtureB()->GetBody());
    if (!a || !b)
        return;
    Node* qiao = data->isQiao(a) ? a : data->isQiao(b) ? b : nullptr;
    if (qiao) {
        ToviSoundManager::getInstance()->onPlayEffect("minigame/rongpingzi/luodi.mp3");
        // A plank other than the target has made its sound by now and falls through to the game
        // over below.
        if (qiao == data->getTargetQiao()) {
            onDecodeHit(qiao);
            return;
        }
    }
    onGameOver();
}

void RongPingZiWorldView::onDecodeHit(Node* qiao) {
    if (!qiao)
        return;
    // Cancels the wait begun by an earlier touch, so a wobbling bottle scores once, two seconds
    // after its last new contact. Other actions on the plank stop as well.
    qiao->stopAllActions();
    // The plank carries the wait and the view may be gone before it ends, hence the weak
    // reference. The delay also moves onGameSuccess out of the locked physics step.
    WeakRef<RongPingZiWorldView> self(this);
    qiao->runAction(seq(delay(2.0), call([self] {
                            if (self)
                                self->onGameSuccess();
                        })));
}
