// TrophyView: the trophy room. Earned trophies stand on the shelf and can be dragged;
// their places are stored. Silhouettes stand for the trophies not yet earned.
#pragma once

#include "shell/ToviBaseView.h"

class TrophyView : public ToviBaseView {
public:
    static engine::RefPtr<TrophyView> create() { return createView<TrophyView>(); }
    std::string className() const override { return "TrophyView"; }
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void showOpenTrophy();
    void placeTrophies();

private:
    engine::Vec2 start_;
    engine::Vec2 last_;
};
