// MiniGameOverView: the game-over dialog of a mini-game, a child of the ended game view. It
// shows the score and the coins earned, credits those coins once (and stores them) when it is
// filled in, and takes every touch: "back" leaves the game through the mini-game layer,
// "again" replaces the game view by a fresh one of the same game. A game names its layout
// file and how it makes a new game view; coins earned equal the score unless it says otherwise.
#pragma once

#include "shell/ToviBaseView.h"

#include <string>

class MiniGameOverView : public ToviBaseView {
public:
    std::string className() const override { return "MiniGameOverView"; }
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Writes the score and the coins earned into the texts "score" and "coin", adds the coins
    // to the balance and writes the local data.
    virtual void onChangeScore(int score);

    void setGameView(engine::Node* view) { gameView_ = view; }
    engine::Node* getGameView() const { return gameView_.get(); }

protected:
    virtual std::string getLayoutFile() const = 0;
    // A new game view of the same game with the initial values, its content built.
    virtual engine::RefPtr<engine::Node> createNewGame() const = 0;
    virtual int getCoinsForScore(int score) const { return score; }

private:
    engine::WeakRef<engine::Node> gameView_;
};
