// DaDiShuGameOverView: the whack-a-mole result; "again" starts a new whack-a-mole game.
#pragma once

#include "minigames/MiniGameOverView.h"

class DaDiShuGameOverView : public MiniGameOverView {
public:
    static engine::RefPtr<DaDiShuGameOverView> create() { return createView<DaDiShuGameOverView>(); }
    std::string className() const override { return "DaDiShuGameOverView"; }

protected:
    std::string getLayoutFile() const override { return "minigame/dishu/gameover.csb"; }
    engine::RefPtr<engine::Node> createNewGame() const override;
};
