// HomeView: the title screen: a title that drops in and bounces, a pulsing start button
// that leads to the step map, the Java common panel button and the more-games button.
#pragma once

#include "shell/ToviBaseView.h"

class HomeView : public ToviBaseView {
public:
    static engine::RefPtr<HomeView> create() { return createView<HomeView>(); }
    std::string className() const override { return "HomeView"; }
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void onTitleStart();
    void onStart();

private:
    float startScale_ = 0.0f;
};
