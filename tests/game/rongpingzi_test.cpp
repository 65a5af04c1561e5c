// The bottle game: the two throws a held time gives, the target plank solid only from above,
// what ends a game, the coins of three landings, and a run that replays exactly.
#include "GameFixture.h"

#include "minigames/rongpingzi/RongPingZiData.h"
#include "minigames/rongpingzi/RongPingZiView.h"
#include "platform/WallClock.h"
#include "shell/ToviMiniGameLayer.h"
#include "state/ToviData.h"

#include <engine/Director.h>
#include <engine/EventDispatcher.h>
#include <engine/SettingsStore.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using RongPingZi = GameFixture;

namespace {
constexpr float kPtm = RongPingZiWorldView::kPtmRatio;

// A new game in the mini-game layer (in place of the one there), its first scroll settled.
RongPingZiView* newGame(GameFixture& f) {
    ToviMiniGameLayer* layer = ToviMiniGameLayer::getInstance();
    if (engine::Node* old = f.find("%RongPingZiView:"))
        layer->removeMiniGame(old);
    auto game = RongPingZiView::create();
    layer->addMiniGame(game.get());
    f.advance(0.5);
    return game.get();
}

RongPingZiView* start(GameFixture& f) {
    f.boot();
    f.advance(1.0);
    return newGame(f);
}

float halfHeight(const engine::Node& node) {
    return node.getContentSize().height * 0.5f * node.getScaleY();
}

std::string at(engine::Vec2 p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// A swipe through the script language: down, `frames` frames from the down to the up, up
// `dx` points to the side.
void swipe(GameFixture& f, int frames, float dx) {
    const engine::Vec2 from{512, 200};
    f.run("down " + at(from) + "\nwait " + std::to_string((frames - 1) / 60.0) + "\nup " +
          at({from.x + dx, from.y}));
}

// The target plank put straight above the bottle, so that a quick throw straight up comes
// down on it.
void targetAboveBottle(RongPingZiView& game) {
    engine::Node* target = RongPingZiData::getInstance()->getTargetQiao();
    target->setPositionX(game.getPingZi()->getPositionX());
}

bool over(GameFixture& f) {
    return f.find("%RongPingZiGameOverView:") != nullptr;
}
} // namespace

TEST_F(RongPingZi, ThePressHeldHalfASecondOrMoreThrowsLowAndAShorterOneHigh) {
    RongPingZiView* game = start(*this);
    const float height = engine::Director::instance().getWinSize().height;
    const float halfBottle = halfHeight(*game->getPingZi());
    struct Case {
        long long heldMicroseconds;
        float dx;
        float reach;
    };
    const Case cases[] = {
        {500000, 0, height},
        {499999, 0, 2 * height},
        {499000, 136, 2 * height},
        {2000000, -68, height},
    };
    WallClock::Time now{100, 0};
    WallClock::setSource([&now] { return now; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heldMicroseconds);
        RongPingZiData::getInstance()->setIsStart(false);
        engine::Touch touch(0, {300, 200});
        game->onTouchBegan(&touch, nullptr);
        now.microseconds += c.heldMicroseconds;
        now.seconds += now.microseconds / 1000000;
        now.microseconds %= 1000000;
        touch.moveTo({300 + c.dx, 250});
        game->onTouchEnded(&touch, nullptr);
        const b2Vec2 v = game->getPingZiBody()->GetLinearVelocity();
        EXPECT_FLOAT_EQ(v.x, c.dx / kPtm);
        EXPECT_FLOAT_EQ(v.y, (c.reach - halfBottle) / kPtm);
        EXPECT_TRUE(RongPingZiData::getInstance()->getIsStart());
    }
    // Back to the headless run's own clock.
    WallClock::setSource(WallClock::engineClock);
}

TEST_F(RongPingZi, HeadlessTheHeldTimeIsCountedInFramesThirtyOfThemBeingHalfASecond) {
    struct Case {
        int frames;
        float reachInHeights;
    };
    boot();
    advance(1.0);
    for (const Case c : {Case{30, 1}, Case{29, 2}}) {
        SCOPED_TRACE(c.frames);
        RongPingZiView* game = newGame(*this);
        const float height = engine::Director::instance().getWinSize().height;
        const float expected = (c.reachInHeights * height - halfHeight(*game->getPingZi())) / kPtm;
        swipe(*this, c.frames, 0);
        // The up's frame may have stepped the world once already: gravity takes at most a
        // step's worth (30 m/s² for 1/30 s).
        EXPECT_NEAR(game->getPingZiBody()->GetLinearVelocity().y, expected, 1.1);
    }
}

TEST_F(RongPingZi, ABottleRisesThroughTheTargetPlankAndLandsOnItFromAbove) {
    RongPingZiView* game = start(*this);
    RongPingZiData* data = RongPingZiData::getInstance();
    engine::Node* target = data->getTargetQiao();
    targetAboveBottle(*game);
    swipe(*this, 2, 0);
    bool passedAbove = false;
    for (int frame = 0; frame < 120 && !data->getIsFall(); ++frame) {
        advance(1.0 / 60);
        if (data->getIsFall())
            break;
        // On its way up the bottle went through the plank's place: the plank is not solid.
        if (game->getPingZi()->getPositionY() > target->getPositionY())
            passedAbove = true;
        EXPECT_EQ(game->getBodyOf(target), nullptr);
    }
    EXPECT_TRUE(passedAbove);
    ASSERT_TRUE(data->getIsFall());
    EXPECT_NE(game->getBodyOf(target), nullptr);
    EXPECT_FALSE(data->getIsEnd());
    advance(3.0);
    EXPECT_EQ(data->getScore(), 1);
    EXPECT_FALSE(over(*this));
    EXPECT_EQ(find("RongPingZiView:score")->describeText(), "1");
}

TEST_F(RongPingZi, WhatEndsAGame) {
    struct Case {
        const char* what;
        int frames;
        float dx;
        // Where the bottle is when the game ends, against the window and the target plank.
        std::function<bool(engine::Vec2 bottle, engine::Size win, float targetY)> where;
    };
    const Case cases[] = {
        {"falling back on its own plank", 40, 0,
         [](engine::Vec2 b, engine::Size, float targetY) { return b.y > 0 && b.y < targetY; }},
        {"the left edge", 2, -900, [](engine::Vec2 b, engine::Size, float) { return b.x <= 0 && b.y > 0; }},
        {"the right edge", 2, 900,
         [](engine::Vec2 b, engine::Size win, float) { return b.x >= win.width && b.y > 0; }},
        {"the bottom", 40, 300, [](engine::Vec2 b, engine::Size, float) { return b.y <= 0; }},
    };
    boot();
    advance(1.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RongPingZiView* game = newGame(*this);
        ToviData::getInstance()->setCoinNum(0);
        swipe(*this, c.frames, c.dx);
        for (int i = 0; i < 300 && !over(*this); ++i)
            advance(1.0 / 60);
        ASSERT_TRUE(over(*this));
        EXPECT_TRUE(RongPingZiData::getInstance()->getIsEnd());
        EXPECT_TRUE(c.where(game->getPingZi()->getPosition(), engine::Director::instance().getWinSize(),
                            RongPingZiData::getInstance()->getTargetQiao()->getPositionY()));
        EXPECT_EQ(RongPingZiData::getInstance()->getScore(), 0);
        EXPECT_EQ(find("RongPingZiGameOverView:coin")->describeText(), "0");
    }
}

TEST_F(RongPingZi, TheBottlesCentreOnTheLeftEdgeOrTheBottomOrPastTheRightEdgeEndsTheGame) {
    struct Case {
        const char* where;
        float x, y;
        bool ends;
    };
    boot();
    advance(1.0);
    const engine::Size win = engine::Director::instance().getWinSize();
    const Case cases[] = {
        {"centre on the left edge", 0, win.height * 0.6f, true},
        {"just inside the left edge", 0.5f, win.height * 0.6f, false},
        {"just past the right edge", win.width + 0.5f, win.height * 0.6f, true},
        {"just inside the right edge", win.width - 0.5f, win.height * 0.6f, false},
        {"centre on the bottom", win.width / 4, 0, true},
        {"just above the bottom", win.width / 4, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        RongPingZiView* game = newGame(*this);
        // The bottle is held still where the case puts it, clear of the planks.
        game->getWorld()->SetGravity(b2Vec2_zero);
        b2Body* bottle = game->getPingZiBody();
        bottle->SetTransform(b2Vec2(c.x / kPtm, c.y / kPtm), 0);
        bottle->SetLinearVelocity(b2Vec2_zero);
        advance(2.0 / 60);
        EXPECT_EQ(over(*this), c.ends);
        EXPECT_EQ(RongPingZiData::getInstance()->getIsEnd(), c.ends);
    }
}

TEST_F(RongPingZi, AGameThatEndsUnderThePauseDialogPutsItsGameOverOnTopCreditedOnce) {
    // The world goes on beneath the pause dialog, so a thrown bottle can end the game there:
    // the game-over dialog then lies over the pause dialog and takes every touch.
    options.storeSeeds = {{"coin", "4"}};
    RongPingZiView* game = start(*this);
    RongPingZiData::getInstance()->setScore(2);
    swipe(*this, 2, 900);
    tap("@%RongPingZiView:pause_menu/pause");
    const engine::RefPtr<engine::Node> pause(find("%RongPingZiPauseView:"));
    ASSERT_NE(pause, nullptr);
    for (int i = 0; i < 300 && !over(*this); ++i)
        advance(1.0 / 60);
    ASSERT_TRUE(over(*this));
    engine::Node* gameOver = find("%RongPingZiGameOverView:");
    const auto& children = game->getChildren();
    const auto indexOf = [&children](const engine::Node* node) {
        return std::find_if(children.begin(), children.end(),
                            [node](const auto& c) { return c.get() == node; }) -
               children.begin();
    };
    EXPECT_GT(indexOf(gameOver), indexOf(pause.get()));
    EXPECT_EQ(state()["coins"], 24);
    // A press on the pause dialog's "goon" belongs to the dialog drawn over it.
    run("down @RongPingZiPauseView:goon");
    EXPECT_EQ(dynamic_cast<ToviBaseView&>(*pause).getClickNode(), nullptr);
    run("up @RongPingZiPauseView:goon");
    advance(1.0);
    EXPECT_EQ(state()["coins"], 24);
    EXPECT_EQ(engine::SettingsStore::instance().getInt("coin", 0), 24);
}

TEST_F(RongPingZi, AThrowSoundsAtOnceEachLandingSoundsAndTheSuccessSoundsTwoSecondsAfterTheLast) {
    RongPingZiView* game = start(*this);
    targetAboveBottle(*game);
    effects();
    swipe(*this, 2, 0);
    EXPECT_EQ(effects(), (std::vector<std::string>{"minigame/rongpingzi/rong.mp3"}));
    int frame = 0, lastLanding = -1, success = -1;
    for (; frame < 6 * 60 && success < 0; ++frame) {
        advance(1.0 / 60);
        for (const std::string& effect : effects()) {
            if (effect == "minigame/rongpingzi/luodi.mp3")
                lastLanding = frame;
            else if (effect == "minigame/rongpingzi/success.mp3")
                success = frame;
            else
                ADD_FAILURE() << effect;
        }
    }
    ASSERT_GE(lastLanding, 0);
    ASSERT_GE(success, 0);
    EXPECT_GE(success - lastLanding, 120);
    EXPECT_LE(success - lastLanding, 122);
    EXPECT_EQ(RongPingZiData::getInstance()->getScore(), 1);
}

TEST_F(RongPingZi, ThreeLandingsScoreThreeAndCreditThirtyCoins) {
    options.storeSeeds = {{"coin", "4"}};
    RongPingZiView* game = start(*this);
    RongPingZiData* data = RongPingZiData::getInstance();
    for (int landing = 1; landing <= 3; ++landing) {
        SCOPED_TRACE(landing);
        targetAboveBottle(*game);
        swipe(*this, 2, 0);
        advance(4.0);
        ASSERT_EQ(data->getScore(), landing);
        ASSERT_FALSE(over(*this));
    }
    // A low throw falls back on the plank it stands on.
    swipe(*this, 40, 0);
    advance(3.0);
    ASSERT_TRUE(over(*this));
    EXPECT_EQ(find("RongPingZiGameOverView:score")->describeText(), "3");
    EXPECT_EQ(find("RongPingZiGameOverView:coin")->describeText(), "30");
    EXPECT_EQ(state()["coins"], 34);
}

namespace {
// FNV-1a over the bytes of every body's place, angle and speeds, in the world's order.
std::uint64_t hashWorld(const b2World& world) {
    std::uint64_t hash = 14695981039346656037ull;
    auto add = [&hash](float value) {
        unsigned char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        for (unsigned char b : bytes)
            hash = (hash ^ b) * 1099511628211ull;
    };
    for (const b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        add(body->GetPosition().x);
        add(body->GetPosition().y);
        add(body->GetAngle());
        add(body->GetLinearVelocity().x);
        add(body->GetLinearVelocity().y);
        add(body->GetAngularVelocity());
    }
    return hash;
}
} // namespace

TEST_F(RongPingZi, AScriptedRunEndsInTheSameWorldEveryTime) {
    boot();
    advance(1.0);
    // Three throws of a script; the generator starts each game from the same point.
    auto play = [this](int firstHold) {
        std::srand(11);
        RongPingZiView* game = newGame(*this);
        swipe(*this, firstHold, 40);
        advance(2.5);
        swipe(*this, 12, -25);
        advance(1.7);
        swipe(*this, 31, 0);
        advance(1.3);
        return hashWorld(*game->getWorld());
    };
    const std::uint64_t first = play(3);
    EXPECT_EQ(play(3), first);
    // The hash sees the throws: a first press held half a second is a low throw.
    EXPECT_NE(play(30), first);
}
