// RongPingZiGameOverView: the bottle game's end dialog over the game view. Made, it reads the
// game's score itself, shows it and the coins won (10 a point) and credits them once; "again"
// starts a new bottle game in place of this one, "back" leaves the mini-game.
#pragma once

#include "minigames/MiniGameOverView.h"

class RongPingZiGameOverView : public MiniGameOverView {
public:
    static engine::RefPtr<RongPingZiGameOverView> create() { return createView<RongPingZiGameOverView>(); }
    std::string className() const override { return "RongPingZiGameOverView"; }

    static constexpr int kCoinsPerPoint = 10;

    void onRun() override;

protected:
    std::string getLayoutFile() const override { return "minigame/rongpingzi/gameover.csb"; }
    engine::RefPtr<engine::Node> createNewGame() const override;
    int getCoinsForScore(int score) const override { return score * kCoinsPerPoint; }
};
