// MiniGamePauseView: the pause dialog of a mini-game, a child of the paused game view. It
// takes every touch while it is up; "goon" resumes the nodes the game paused and closes the
// dialog, "back" resumes them and leaves the game through the mini-game layer. A game names
// its dialog's layout file by overriding getLayoutFile().
#pragma once

#include "shell/ToviBaseView.h"

#include <string>
#include <vector>

class MiniGamePauseView : public ToviBaseView {
public:
    std::string className() const override { return "MiniGamePauseView"; }
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Pauses `toPause` and puts this dialog up over `game` (z 100). Leaving it resumes those
    // nodes and `toResume` (nodes gone by then are skipped); "back" leaves `game`.
    void showOver(engine::Node* game, const std::vector<engine::Node*>& toPause,
                  const std::vector<engine::Node*>& toResume = {});
    engine::Node* getGameView() const { return gameView_.get(); }

protected:
    virtual std::string getLayoutFile() const = 0;

private:
    engine::WeakRef<engine::Node> gameView_;
    std::vector<engine::WeakRef<engine::Node>> resumed_;
};
