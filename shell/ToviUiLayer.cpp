// ToviUiLayer: banner-hiding dialogs.
#include "shell/ToviUiLayer.h"

#include "platform/GameSingletons.h"
#include "shell/ToviLayerSingleton.h"
#include "state/ToviData.h"
#include "state/ToviSDKManager.h"

// Shows a dialog with the ad banner hidden, and on removal brings the banner back if it was
// showing before.
ToviUiLayer* ToviUiLayer::getInstance() {
    static ToviUiLayer* instance = nullptr;
    return GameSingletons::get(instance, makeLayerSingleton<ToviUiLayer>);
}

void ToviUiLayer::addHideBannerUI(engine::Node* node) {
    addChild(node, 0);
    // Read before the banner is hidden, so it holds the state the dialog found.
    bannerWasVisible_ = ToviData::getInstance()->getBannerVisible();
    if (bannerWasVisible_)
        ToviSDKManager::hideBanner();
}

void ToviUiLayer::removeHideBannerUI(engine::Node* node) {
    removeChild(node, true);
    if (bannerWasVisible_)
        ToviSDKManager::showBanner();
}
