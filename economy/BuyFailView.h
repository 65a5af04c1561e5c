// BuyFailView: not enough coins. "minigame" opens the mini-game chooser, where coins are
// earned; either button then closes the dialog. Modal like the other buy dialogs.
#pragma once

#include "shell/ToviBaseView.h"

class BuyFailView : public ToviUIView {
public:
    static engine::RefPtr<BuyFailView> create() { return createView<BuyFailView>(); }
    std::string className() const override { return "BuyFailView"; }
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
};
