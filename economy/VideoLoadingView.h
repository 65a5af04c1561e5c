// VideoLoadingView: the full-window cover shown while a reward video plays. A grey backdrop
// and a spinner; its fixed-priority listener (-3) claims every touch, so nothing else reacts
// until the lock manager removes the cover when the video is closed. It has no buttons and
// never removes itself.
#pragma once

#include "shell/ToviBaseView.h"

class VideoLoadingView : public ToviUIView {
public:
    static engine::RefPtr<VideoLoadingView> create() { return createView<VideoLoadingView>(); }
    std::string className() const override { return "VideoLoadingView"; }
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
};
