// RongPingZiGameOverView: the bottle game's end dialog over the game view. It shows the
// score and the coins won (10 a point), credits them once, when it is made, and offers
// "again" (a new game in place of this one) and "back" (leave the mini-game).
#pragma once

#include "shell/ToviBaseView.h"

class RongPingZiGameOverView : public ToviBaseView {
public:
    static engine::RefPtr<RongPingZiGameOverView> create() { return createView<RongPingZiGameOverView>(); }
    std::string className() const override { return "RongPingZiGameOverView"; }

    static constexpr int kCoinsPerPoint = 10;

    void onRun() override;
    // Shows the score, adds its coins to the balance, stores it and shows the coins.
    void onChangeScore(int score);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
};
