// ToviEffectLayer: hint heads, particles, stars and the drag guard.
#include "shell/ToviEffectLayer.h"

#include "platform/GameSingletons.h"
#include "shell/ToviLayerSingleton.h"
#include "shell/ToviScreenManager.h"

#include <engine/Actions.h>
#include <engine/Director.h>
#include <engine/FrameAnimation.h>
#include <engine/ParticleSystem.h>
#include <engine/Sprite.h>

#include <cstdlib>

using namespace engine;

namespace {
// Draws the hints that point at a node, along with particle bursts and the home screen's stars,
// all as children of this one layer. A target lives elsewhere in the scene, so its position goes
// through world space into the layer's own space once, when the hint is added; a target that moves
// later is not followed. Heads are found again by child name, which is how the remove methods
// work. Entering the layer registers the touch listener and a repeating tick that makes stars
// while the flag is set, and leaving undoes both.
constexpr int kHeadZ = 101;
// The largest 32-bit unsigned value, passed as the loop count so the hand keeps tapping until it
// is removed.
constexpr unsigned kLoopsWithoutEnd = 0xffffffffu;

// Multiplies the scales of the node and its ancestors, so an offset in the node's content units
// can be added to a position in world units.
Vec2 worldScale(const Node* node) {
    return {ToviScreenManager::getScreenNodeScaleX(node), ToviScreenManager::getScreenNodeScaleY(node)};
}
} // namespace

Vec2 worldPositionOf(const Node* node) {
    // A null node yields the origin, which looks like a real place, so the methods here test for
    // null before they ask. A node without a parent has its own position taken as the world
    // position.
    if (!node)
        return {};
    const Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

ToviEffectLayer* ToviEffectLayer::getInstance() {
    static ToviEffectLayer* instance = nullptr;
    return GameSingletons::get(instance, makeLayerSingleton<ToviEffectLayer>);
}

// The offset is where the arrow starts relative to its resting place, not the way it travels:
// HEAD_MOVE_DOWN starts 30 below and glides up. Values without a case, such as 2 or 3, give no
// offset and the arrow stands still.
Vec2 ToviEffectLayer::headMoveOffset(int move) {
    switch (move) {
    case HEAD_MOVE_DOWN:
        return {0, -30};
    case HEAD_MOVE_UP:
        return {0, 30};
    case HEAD_MOVE_RIGHT_DOWN:
        return {30, -30};
    case HEAD_MOVE_RIGHT_UP:
        return {30, 30};
    case HEAD_MOVE_LEFT_DOWN:
        return {-30, -30};
    case HEAD_MOVE_LEFT_UP:
        return {-30, 30};
    default:
        return {0, 0};
    }
}

// ---- click head: a tapping hand

void ToviEffectLayer::addClickHead(Node* node, HEADPOSITION position) {
    // Removal comes before the null test, so there is one tapping hand at a time and a call with a
    // null node just clears it.
    removeClickHead();
    if (!node)
        return;
    auto head = Sprite::create("tishi1_gongju.png");
    head->setName("click_head");
    addChild(head, kHeadZ);
    head->setScale(ToviScreenManager::getScreenSmallScale());
    head->setAnchorPoint({0.25f, 0.7f});
    Vec2 p = convertToNodeSpace(worldPositionOf(node));
    const Size size = node->getContentSize();
    const Vec2 anchor = node->getAnchorPoint();
    const Vec2 s = worldScale(node);
    // The shift runs from the anchor point to the wanted spot. With width 200, anchor x 0.25 and
    // world scale 0.5, HEAD_RIGHT adds (200 - 50) * 0.5 = 75 and HEAD_CENTER (100 - 50) * 0.5 =
    // 25. Other positions leave the hand on the anchor point.
    if (position == HEAD_RIGHT) {
        p.x += (size.width - size.width * anchor.x) * s.x;
    } else if (position == HEAD_CENTER) {
        p.x += (size.width / 2 - size.width * anchor.x) * s.x;
        p.y += (size.height / 2 - size.height * anchor.y) * s.y;
    }
    head->setPosition(p);
    head->runAction(
        FrameAnimation::create({"tishi1_gongju.png", "tishi2_gongju.png"}, 0.3, kLoopsWithoutEnd));
}

void ToviEffectLayer::removeClickHead() {
    removeChildByName("click_head");
}

// ---- instruct head: a bobbing arrow

void ToviEffectLayer::addInstructHead(Node* node, HEADPOSITION position, HEADMOVE move, bool outside) {
    // As with the click head, a null node still clears the arrow already shown.
    removeInstructHead();
    if (!node)
        return;
    auto arrow = Sprite::create("jiantou.png");
    arrow->setName("instruct_head");
    arrow->setScale(ToviScreenManager::getScreenSmallScale() * 0.5f);
    addChild(arrow, kHeadZ);

    const Vec2 at = convertToNodeSpace(worldPositionOf(node));
    const Size size = node->getContentSize();
    const Vec2 s = worldScale(node);
    // Half extents in world units, 50 and 25 for a 200 x 100 node at scale 0.5. They are applied
    // from the anchor point, so they meet the edges of a node anchored at its centre.
    const float hw = size.width / 2 * s.x, hh = size.height / 2 * s.y;
    switch (position) {
    case HEAD_LEFT_TOP: {
        arrow->setRotation(-40);
        Vec2 p{at.x - hw, at.y + hh};
        // Moves the arrow out by half its own scaled size, so that it sits beyond the corner
        // instead of centred on it. The flag is read in this case alone.
        if (outside) {
            const Size a = arrow->getContentSize();
            p = {p.x - a.width / 2 * arrow->getScaleX(), p.y + a.height / 2 * arrow->getScaleY()};
        }
        arrow->setPosition(p);
        break;
    }
    case HEAD_LEFT_BOTTOM:
        arrow->setRotation(-140);
        arrow->setPosition(at.x - hw, at.y - hh);
        break;
    case HEAD_RIGHT_TOP:
        arrow->setRotation(40);
        arrow->setPosition(at.x + hw, at.y + hh);
        break;
    case HEAD_RIGHT_BOTTOM:
        arrow->setRotation(140);
        arrow->setPosition(at.x + hw, at.y - hh);
        break;
    case HEAD_CENTER:
        arrow->setRotation(0);
        arrow->setPosition(at);
        break;
    case HEAD_TOP:
        arrow->setRotation(0);
        // Anchored at its bottom edge, the arrow stands on the node's top edge instead of covering
        // it.
        arrow->setAnchorPoint({0.5f, 0.0f});
        arrow->setPosition(at.x, at.y + hh);
        break;
    case HEAD_BOTTOM:
        arrow->setRotation(180);
        arrow->setPosition(at.x, at.y - hh);
        break;
    case HEAD_LEFT:
    case HEAD_RIGHT:
        break;
    }
    // The resting place is read back after the switch has set it. Each round jumps to the offset
    // point and glides home in a second: resting at y 200 with HEAD_MOVE_UP, it starts at 230.
    const Vec2 p = arrow->getPosition();
    arrow->runAction(forever(seq(Place::create(p + headMoveOffset(move)), MoveTo::create(1.0, p))));
}

void ToviEffectLayer::removeInstructHead() {
    removeChildByName("instruct_head");
}

// ---- move head: a hand sliding from a tool to its target

void ToviEffectLayer::addMoveHead(Vec2 from, Vec2 to) {
    removeMoveHead();
    auto hand = Sprite::create("head.png");
    hand->setName("move_head");
    hand->setAnchorPoint({0.2f, 1.0f});
    hand->setScale(ToviScreenManager::getScreenSmallScale());
    const Vec2 a = convertToNodeSpace(from), b = convertToNodeSpace(to);
    hand->setPosition(a);
    // The return takes 0.01 s, so the hand seems to jump back and shows the slide in one
    // direction.
    hand->runAction(forever(seq(MoveTo::create(1.0, b), MoveTo::create(0.01, a))));
    addChild(hand, kHeadZ);
}

// Without a node there is nothing to point from (or at): no hand is added.
void ToviEffectLayer::addMoveHead(Node* node, Vec2 to) {
    if (!node)
        return;
    addMoveHead(worldPositionOf(node), to);
}

void ToviEffectLayer::addMoveHead(Node* from, Node* to) {
    // Returning here skips the removal in the world-point form, so a hand that is already shown
    // stays.
    if (!from || !to)
        return;
    addMoveHead(worldPositionOf(from), worldPositionOf(to));
}

void ToviEffectLayer::removeMoveHead() {
    removeChildByName("move_head");
}

// ---- circle head: a hand circling a spot

void ToviEffectLayer::addCricleHead(Node* node) {
    if (!node)
        return;
    const Vec2 p = convertToNodeSpace(worldPositionOf(node));
    auto hand = Sprite::create("head.png");
    hand->setName("circle_head");
    hand->setAnchorPoint({0.2f, 1.0f});
    hand->setScale(ToviScreenManager::getScreenSmallScale());
    hand->setPosition(p.x + 50, p.y);
    // Two half-second arcs make the loop: from 50 right of the spot over the top to 50 left, then
    // back with height -50 underneath.
    hand->runAction(forever(
        seq(JumpTo::create(0.5, {p.x - 50, p.y}, 50, 1), JumpTo::create(0.5, {p.x + 50, p.y}, -50, 1))));
    addChild(hand, 0);
}

void ToviEffectLayer::removeCricleHead() {
    removeChildByName("circle_head");
}

// ---- particles and stars

void ToviEffectLayer::addParticle(const std::string& fileName, Vec2 position) {
    // The position comes in world space, as worldPositionOf gives it.
    auto particle = ParticleSystem::create(fileName);
    particle->setPosition(convertToNodeSpace(position));
    particle->setScale(ToviScreenManager::getScreenSmallScale());
    addChild(particle, 0);
}

void ToviEffectLayer::addParticle(const std::string& fileName, Node* node) {
    if (!node)
        return;
    addParticle(fileName, worldPositionOf(node));
}

void ToviEffectLayer::addScreenStar() {
    const Size win = Director::instance().getWinSize();
    const int w = static_cast<int>(win.width), h = static_cast<int>(win.height);
    for (int i = 0; i < 5; ++i) {
        auto star = Sprite::create("xingxing.png");
        addChild(star);
        star->setScale(0);
        // The window must measure at least 1 each way, since a remainder by zero is undefined.
        const int x = std::rand() % w;
        const int y = std::rand() % h;
        star->setPosition(static_cast<float>(x), static_cast<float>(y));
        // Ten possible sizes from 0 to 0.9 of the big scale: a draw of 7 at big scale 1.5 gives
        // 1.05, and a draw of 0 leaves the star unseen.
        const float target =
            static_cast<float>(std::rand() % 10) / 10.0f * ToviScreenManager::getScreenBigScale();
        // A star lives 0.3 + 0.5 + 0.3 = 1.1 s. Without RemoveSelf the faded stars would pile up,
        // as the tick adds five every 0.1 s.
        star->runAction(seq(ScaleTo::create(0.3, target), RotateTo::create(0.5, 20), FadeTo::create(0.3, 0),
                            RemoveSelf::create()));
    }
}

// ---- life and touch

void ToviEffectLayer::onEnter() {
    // The test keeps a second onEnter from registering another listener.
    if (!listener_) {
        listener_ = EventListenerTouchOneByOne::create();
        listener_->setSwallowTouches(true);
        listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        Director::instance().getEventDispatcher().addEventListenerWithFixedPriority(listener_, -2);
    }
    // The flag is read on every tick, so setIsScreenStar needs no scheduling of its own. The key
    // must match the one onExit unschedules.
    schedule(
        [this](float) {
            if (getIsScreenStar())
                addScreenStar();
        },
        "update", 0.1f);
    Layer::onEnter();
}

void ToviEffectLayer::onExit() {
    // The listener's callback holds a bare this, so it must be gone before the layer is. Clearing
    // the pointer lets the next onEnter register anew.
    if (listener_) {
        Director::instance().getEventDispatcher().removeEventListener(listener_);
        listener_ = nullptr;
    }
    unschedule("update");
    Layer::onExit();
}

bool ToviEffectLayer::onTouchBegan(Touch*, Event*) {
    // Looked up afresh for each touch, so ending a drag takes no more than removing or renaming
    // that child.
    return getChildByName("drop_view") != nullptr;
}
