// DaDiShuView: the whack-a-mole game. Moles and bombs pop out of ten holes, one or two at a
// time, the gap between spawns shrinking from 2.0 s by 0.05 s a spawn down to 0.8 s; at most
// ten pieces are up. A tapped mole scores a point 0.3 s later, a tapped bomb ends the game
// 0.3 s later; otherwise the game ends when its 60 seconds run out. Each point is one coin.
#pragma once

#include "minigames/MiniGamePlayView.h"

#include <vector>

#include "minigames/dishu/DiShuView.h"

class DaDiShuView : public MiniGamePlayView {
public:
    static engine::RefPtr<DaDiShuView> create() { return createView<DaDiShuView>(); }
    std::string className() const override { return "DaDiShuView"; }
    void onRun() override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // Spawns one or two pieces and sets the next gap from the time since the previous spawn.
    void updateShow(float dt);
    // A new piece in a free hole; nothing when all ten holes are taken.
    void onAddDiShu();
    // Takes the piece out of the list (the first equal entry); no change when it is not there.
    void removeDiShu(DiShuView* piece);
    void onPause(engine::Node* sender) override;
    void onGameOver() override;

    const std::vector<engine::RefPtr<DiShuView>>& getDiShuList() const { return diShuList_; }

protected:
    std::string getTimeUpEffect() const override { return "minigame/dishu/guoguan.mp3"; }
    engine::RefPtr<MiniGameOverView> createGameOverView() override;

private:
    void scheduleShow(float interval);

    std::vector<engine::RefPtr<DiShuView>> diShuList_;
};
