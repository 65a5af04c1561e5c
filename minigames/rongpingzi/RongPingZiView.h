// RongPingZiView: the bottle game on the mini-game layer. The player flicks the screen to
// throw the bottle onto the plank above; each landing that holds for 2 s scores a point
// and scrolls the field down by half a window. Touching anything else, or leaving the
// screen, ends the game.
#pragma once

#include "shell/ToviBaseView.h"

class RongPingZiView : public ToviBaseView {
public:
    // A new game, built and ready to be passed to ToviMiniGameLayer::addMiniGame.
    static engine::RefPtr<RongPingZiView> create() { return createView<RongPingZiView>(); }
    std::string className() const override { return "RongPingZiView"; }
};
