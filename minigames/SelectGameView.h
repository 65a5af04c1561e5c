// SelectGameView: the mini-game chooser, a modal dialog over the current screen with one
// button per game and a close button. While it is up the effect layer is hidden; starting a
// game hands a new game view to the mini-game layer and closes the chooser.
#pragma once

#include "shell/ToviBaseView.h"

class SelectGameView : public ToviUIView {
public:
    static engine::RefPtr<SelectGameView> create() { return createView<SelectGameView>(); }
    std::string className() const override { return "SelectGameView"; }
    // Adds a new chooser to the UI layer.
    static void open();
    void onRun() override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
};
