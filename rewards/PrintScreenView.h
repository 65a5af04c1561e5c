// PrintScreenView: the screenshot panel. It shows the picture just taken in a frame, with
// buttons to save it to the gallery ("photo"), to mail it ("email") and to close the panel.
// While it is up it hides the effect layer and its own listener, at fixed priority -4 ahead
// of everything else, swallows every touch. The button bar adds it with
// ToviUiLayer::addHideBannerUI, and it leaves through removeHideBannerUI.
#pragma once

#include "shell/ToviBaseView.h"

class PrintScreenView : public ToviBaseView {
public:
    static constexpr int kTouchPriority = -4;

    static engine::RefPtr<PrintScreenView> create() { return createView<PrintScreenView>(); }
    std::string className() const override { return "PrintScreenView"; }

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onEnter() override;
    void onExit() override;

private:
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
};
