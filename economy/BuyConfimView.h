// BuyConfimView: the yes/no confirmation of a purchase the balance covers. "yes" runs the
// on-confirm call-back; either button then closes the dialog. Modal: its fixed-priority
// listener (-3) claims every touch while it is up.
#pragma once

#include "shell/ToviBaseView.h"

#include <functional>

class BuyConfimView : public ToviUIView {
public:
    static engine::RefPtr<BuyConfimView> create() { return createView<BuyConfimView>(); }
    std::string className() const override { return "BuyConfimView"; }
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void setOnConfirm(std::function<void()> onConfirm) { onConfirm_ = std::move(onConfirm); }

private:
    std::function<void()> onConfirm_;
};
