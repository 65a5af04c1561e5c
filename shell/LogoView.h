// LogoView: the logo for half a second at launch, then the home screen.
#pragma once

#include "shell/ToviBaseView.h"

class LogoView : public ToviBaseView {
public:
    static engine::RefPtr<LogoView> create() { return createView<LogoView>(); }
    std::string className() const override { return "LogoView"; }
    void onRun() override;
};
