// CollectionView: the album of the twelve collection cards, opened from the button bar's
// collection button into the UI layer. Open cards show their own picture, closed ones the
// common back; up to two open cards sparkle. A tap on an open card enlarges it over a dark
// cover; the next tap, anywhere, shrinks it back in 0.5 s (taps during the shrink do nothing).
// "close" ends the album. It claims every touch while it is shown.
#pragma once

#include "shell/ToviBaseView.h"

class CollectionView : public ToviBaseView {
public:
    static engine::RefPtr<CollectionView> create() { return createView<CollectionView>(); }
    std::string className() const override { return "CollectionView"; }

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

private:
    void onEnlarge(engine::Node* card);
    void onShrink(engine::Node* card, engine::Node* selected);
};
