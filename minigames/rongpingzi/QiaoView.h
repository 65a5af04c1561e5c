// QiaoView: a plank, one of three widths in the game's look, centred on its own position and
// drawn at the portrait design's small screen scale. Made, it joins the game's plank list as
// the new target.
#pragma once

#include "minigames/MiniGamePieceView.h"

class QiaoView : public MiniGamePieceView {
public:
    static engine::RefPtr<QiaoView> create() { return createView<QiaoView>(); }
    std::string className() const override { return "QiaoView"; }
    void onRun() override;
};
