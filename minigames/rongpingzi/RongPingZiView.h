// RongPingZiView: the bottle game on the mini-game layer. The player flicks the screen to
// throw the bottle onto the plank above; each landing that holds for 2 s scores a point and
// scrolls the field down by half a window. Touching anything else, or leaving the screen,
// ends the game; each point is worth 10 coins. There is no timer.
// Depends on: RongPingZiWorldView (the physics), RongPingZiData, the pause and game-over views.
#pragma once

#include "minigames/rongpingzi/RongPingZiWorldView.h"
#include "platform/WallClock.h"

class RongPingZiView : public RongPingZiWorldView {
public:
    // A new game, built and ready to be passed to ToviMiniGameLayer::addMiniGame.
    static engine::RefPtr<RongPingZiView> create() { return createView<RongPingZiView>(); }
    std::string className() const override { return "RongPingZiView"; }

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onPause(engine::Node* sender);
    void onGameOver() override;
    void onGameSuccess() override;
    // Writes the score into the playfield's "score".
    void onChangeScore();
    void addPingZi();
    void addQiao(bool withBody);
    // Scrolls the field down by half a window with a new target plank coming in at the top.
    void onMoveQiao();

    // A press held this long or longer is a slow one: a low throw.
    static constexpr long long kSlowPressMilliseconds = 500;

private:
    engine::Vec2 touchStart_;
    WallClock::Time touchStartTime_;
};
