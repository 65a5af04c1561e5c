// MiniGameView: the button bar's coin button. It shows the coins owned, refreshed ten times
// a second, and a tap on it opens the mini-game chooser.
#pragma once

#include "shell/ToviBaseView.h"

class MiniGameView : public ToviBaseView {
public:
    static engine::RefPtr<MiniGameView> create() { return createView<MiniGameView>(); }
    std::string className() const override { return "MiniGameView"; }
    void onRun() override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Writes the coin balance into the button's text.
    void update(float dt);
};
