// TrophyOpenView: the pop-up that celebrates a newly earned trophy for four seconds and
// then opens the trophy room.
#pragma once

#include "shell/ToviBaseView.h"

class TrophyOpenView : public ToviBaseView {
public:
    static engine::RefPtr<TrophyOpenView> create() { return createView<TrophyOpenView>(); }
    std::string className() const override { return "TrophyOpenView"; }
    void onRun() override;
    void onJiangBei();
};
