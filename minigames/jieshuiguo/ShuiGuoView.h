// ShuiGuoView: one falling fruit, or a bomb, of the catch-the-fruit game. Its one child is the
// sprite "shuiguo" at its centre; it starts just above the window's top edge at a random x
// and falls to just below the bottom edge in 3 to 6 s, then leaves its game's list.
#pragma once

#include "minigames/MiniGamePieceView.h"

class ShuiGuoView : public MiniGamePieceView {
public:
    static engine::RefPtr<ShuiGuoView> create() { return createView<ShuiGuoView>(); }
    std::string className() const override { return "ShuiGuoView"; }
    void onRun() override;
    // Leaves the game view's list (the piece's parent) and drops its sprite.
    void onDied();

    bool getIsZhaDan() const { return isZhaDan_; }
    void setIsZhaDan(bool bomb) { isZhaDan_ = bomb; }

private:
    bool isZhaDan_ = false;
};
