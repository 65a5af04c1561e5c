// DiShuView: one mole, or one bomb, in a hole of the whack-a-mole field. Its one child is the
// sprite "dishu", which rises 80 points, waits, and sinks again (1.6 s in all) unless it is hit.
// A hit freezes it for 0.3 s; then a mole scores a point and drops back into its hole, a bomb
// explodes. Either way the piece then leaves its game view's list and its sprite goes.
#pragma once

#include "shell/ToviBaseView.h"

class DaDiShuView;

class DiShuView : public ToviBaseView {
public:
    static engine::RefPtr<DiShuView> create() { return createView<DiShuView>(); }
    std::string className() const override { return "DiShuView"; }
    void onRun() override;
    // Hit or not, the piece is done with: see the file comment.
    void onDied(bool hit);

    int getDiShuPos() const { return diShuPos_; }
    void setDiShuPos(int hole) { diShuPos_ = hole; }
    DaDiShuView* getGameView() const { return gameView_.get(); }
    void setGameView(DaDiShuView* view) { gameView_ = view; }
    bool getIsZhaDan() const { return isZhaDan_; }
    void setIsZhaDan(bool bomb) { isZhaDan_ = bomb; }
    bool getIsDied() const { return isDied_; }
    void setIsDied(bool died) { isDied_ = died; }

private:
    int diShuPos_ = 0;
    engine::WeakRef<DaDiShuView> gameView_;
    bool isZhaDan_ = false;
    bool isDied_ = false;
};
