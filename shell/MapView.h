// MapView: the hub between the care steps: five numbered steps and the trophy cup. It
// accepts exactly one choice: a press animation, then the chosen screen.
#pragma once

#include "shell/ToviBaseView.h"

class MapView : public ToviBaseView {
public:
    static engine::RefPtr<MapView> create() { return createView<MapView>(); }
    std::string className() const override { return "MapView"; }
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void addNewOpenStep();
    void onSeleteScene();
};
