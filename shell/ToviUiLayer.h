// ToviUiLayer: the dialogs. Full-screen dialogs hide the ad banner while they show and
// bring it back only if it was visible when they came.
#pragma once

#include <engine/Node.h>

class ToviUiLayer : public engine::Layer {
public:
    static ToviUiLayer* getInstance();
    std::string className() const override { return "ToviUiLayer"; }

    void addHideBannerUI(engine::Node* node);
    void removeHideBannerUI(engine::Node* node);

private:
    bool bannerWasVisible_ = false;
};
