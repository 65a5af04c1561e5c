// MiniGamePlayView: the frame that the mini-games share. It holds the time left, the score
// and the over flag; writes the time as "mm:ss" into the playfield's text "shijian" and the
// score into "score"; counts the time down once a second and ends the game when it runs
// out; builds the pause button in the window's upper-right corner; and, when the game ends,
// shows the game's game-over view 0.1 s later. A game supplies its playfield (the UI node),
// its pieces, its end-of-time effect and its pause and game-over views.
// Depends on: ToviBaseView, ToviScreenManager (scales), ToviSoundManager, engine Menu/Label.
#pragma once

#include "shell/ToviBaseView.h"

#include <engine/Menu.h>

#include <functional>
#include <string>

class MiniGameOverView;

class MiniGamePlayView : public ToviBaseView {
public:
    std::string className() const override { return "MiniGamePlayView"; }

    int getTimer() const { return timer_; }
    void setTimer(int seconds) { timer_ = seconds; }
    bool getIsOver() const { return over_; }
    void setIsOver(bool over) { over_ = over; }
    int getScore() const { return score_; }
    void setScore(int score) { score_ = score; }

    // One second has passed: the time left drops by one and is shown (or the game ends).
    virtual void updateTimer(float dt);
    // Shows the time left; below 0 it plays the end-of-time effect and ends the game.
    virtual void onChangeTimer();
    virtual void onChangeScore();
    virtual void onPause(engine::Node* sender) = 0;
    virtual void onGameOver() = 0;

    // "mm:ss" of a number of seconds, each part with a leading 0 below 10 ("01:00", "00:07").
    static std::string timerText(int seconds);

    // The pause button: an image item showing `picture` in all three states at the small
    // screen scale, at the window's right edge 160 big-scale points below its top, in a menu
    // "pause_menu" at (0, 0) added to `view` with `z`; the item is named "pause".
    static engine::Menu* addPauseButton(engine::Node* view, const std::string& picture, int z,
                                        engine::MenuItem::Callback onPause);

protected:
    // The game's end-of-time effect.
    virtual std::string getTimeUpEffect() const = 0;
    // A new game-over view of this game (made by the game so it knows which game to restart).
    virtual engine::RefPtr<MiniGameOverView> createGameOverView() = 0;
    // The shared last step of a game's end: 0.1 s later the game-over view is added with z 100
    // and filled in with the score (which credits the coins).
    void showGameOverView();

private:
    int timer_ = 60;
    bool over_ = false;
    int score_ = 0;
};
