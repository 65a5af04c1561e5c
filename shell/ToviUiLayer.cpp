// ToviUiLayer: banner-hiding dialogs.
#include "shell/ToviUiLayer.h"

#include "shell/ToviLayerSingleton.h"
#include "state/ToviData.h"
#include "state/ToviSDKManager.h"

// Holds the screen-covering dialogs and keeps the ad banner out of sight while one is up.
ToviUiLayer* ToviUiLayer::getInstance() {
    static ToviUiLayer* instance = makeLayerSingleton<ToviUiLayer>();
    return instance;
}

void ToviUiLayer::addHideBannerUI(engine::Node* node) {
    addChild(node, 0);
    // Must be read before hideBanner, which clears this very flag; otherwise removeHideBannerUI
    // would never bring the banner back.
    bannerWasVisible_ = ToviData::getInstance()->getBannerVisible();
    if (bannerWasVisible_)
        ToviSDKManager::hideBanner();
}

void ToviUiLayer::removeHideBannerUI(engine::Node* node) {
    removeChild(node, true);
    if (bannerWasVisible_)
        ToviSDKManager::showBanner();
}
