// PingZiView: the thrown bottle, one of eight pictures, centred on its own position and drawn
// at the portrait design's small screen scale.
#pragma once

#include "minigames/MiniGamePieceView.h"

class PingZiView : public MiniGamePieceView {
public:
    static engine::RefPtr<PingZiView> create() { return createView<PingZiView>(); }
    std::string className() const override { return "PingZiView"; }
    void onRun() override;
};
