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

    // The game view that "back" leaves.
    void setGameView(engine::Node* view) { gameView_ = view; }
    engine::Node* getGameView() const { return gameView_.get(); }
    // The nodes resumed when the dialog is left (by either button); nodes gone by then are skipped.
    void setPausedNodes(std::vector<engine::WeakRef<engine::Node>> nodes) { pausedNodes_ = std::move(nodes); }

protected:
    virtual std::string getLayoutFile() const = 0;

private:
    engine::WeakRef<engine::Node> gameView_;
    std::vector<engine::WeakRef<engine::Node>> pausedNodes_;
};
