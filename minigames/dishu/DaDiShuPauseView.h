// DaDiShuPauseView: the whack-a-mole pause dialog.
#pragma once

#include "minigames/MiniGamePauseView.h"

// Supplies only the layout file; pausing, resuming and both buttons come from the base class, and
// DaDiShuView::onPause opens the dialog.
class DaDiShuPauseView : public MiniGamePauseView {
public:
    static engine::RefPtr<DaDiShuPauseView> create() { return createView<DaDiShuPauseView>(); }
    std::string className() const override { return "DaDiShuPauseView"; }

protected:
    std::string getLayoutFile() const override { return "minigame/dishu/pause.csb"; }
};
