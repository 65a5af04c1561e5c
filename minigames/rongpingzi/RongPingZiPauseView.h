// RongPingZiPauseView: the bottle game's pause dialog over the game view. It takes every
// touch while it is up; "goon" closes it, "back" leaves the game. The world goes on stepping
// beneath it.
#pragma once

#include "shell/ToviBaseView.h"

class RongPingZiPauseView : public ToviBaseView {
public:
    static engine::RefPtr<RongPingZiPauseView> create() { return createView<RongPingZiPauseView>(); }
    std::string className() const override { return "RongPingZiPauseView"; }

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
};
