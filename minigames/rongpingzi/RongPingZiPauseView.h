// RongPingZiPauseView: the bottle game's pause dialog over the game view. It takes every
// touch while it is up; "goon" closes it, "back" leaves the game. The game view is not paused
// (the world goes on stepping beneath the dialog); leaving the dialog resumes it all the same.
#pragma once

#include "minigames/MiniGamePauseView.h"

class RongPingZiPauseView : public MiniGamePauseView {
public:
    static engine::RefPtr<RongPingZiPauseView> create() { return createView<RongPingZiPauseView>(); }
    std::string className() const override { return "RongPingZiPauseView"; }

protected:
    std::string getLayoutFile() const override { return "minigame/rongpingzi/pause.csb"; }
};
