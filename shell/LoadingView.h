// LoadingView: the cover shown during every screen change; it preloads the most used
// effects and claims no touches.
#pragma once

#include "shell/ToviBaseView.h"

class LoadingView : public ToviBaseView {
public:
    static engine::RefPtr<LoadingView> create() { return createView<LoadingView>(); }
    std::string className() const override { return "LoadingView"; }
    void onRun() override;
    void onPreloadMusic();
};
