// MoreGamesView: the animated button that advertises the maker's other apps (the large
// one on the home screen); MoreGamesBtnView is the small one in the button bar. A tap
// asks the Java side for its more-games page.
#pragma once

#include "shell/ToviBaseView.h"

class MoreGamesView : public ToviBaseView {
public:
    static engine::RefPtr<MoreGamesView> create() { return createView<MoreGamesView>(); }
    std::string className() const override { return "MoreGamesView"; }
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Cycling icons, a pulsing flag and a spark running round the button's border.
    void addAction();
};

class MoreGamesBtnView : public MoreGamesView {
public:
    static engine::RefPtr<MoreGamesBtnView> create() { return createView<MoreGamesBtnView>(); }
    std::string className() const override { return "MoreGamesBtnView"; }
    void onRun() override;
};
