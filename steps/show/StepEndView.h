// StepEndView: the celebration over a finished step: eight balloons rise, a cheer plays,
// and every touch is claimed so nothing beneath reacts until the next screen change.
#pragma once

#include "shell/ToviBaseView.h"

class StepEndView : public ToviUIView {
public:
    static engine::RefPtr<StepEndView> create() { return createView<StepEndView>(); }
    std::string className() const override { return "StepEndView"; }
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
};
