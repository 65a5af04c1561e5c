// ToviSDKManager: native side effects, then the Java helper call.
#include "state/ToviSDKManager.h"

#include "platform/JavaBridge.h"
#include "state/StateHooks.h"
#include "state/ToviData.h"
#include "state/ToviSoundManager.h"

// Turns the game's requests into calls of Java methods by name, and takes the reward-video reports
// back into ToviData and the state hooks.
void ToviSDKManager::showBanner() {
    ToviData::getInstance()->setBannerVisible(true);
    callJavaVoid("showAdmobJNI");
}

void ToviSDKManager::hideBanner() {
    ToviData::getInstance()->setBannerVisible(false);
    callJavaVoid("hideAdmobJNI");
}

void ToviSDKManager::showCBInterstial() {
    callJavaVoid("showChartBoostJNI");
}

void ToviSDKManager::showAmobInterstial() {
    callJavaVoid("showAdmobInterstitialAdJNI");
}

void ToviSDKManager::showRewardVideo() {
    ToviSoundManager::getInstance()->onStopBgSoundAD();
    // Cleared before the Java call, so a ready report that arrives during the call isn't wiped
    // out.
    ToviData::getInstance()->setRewardVideoSuccess(false);
    callJavaVoid("showRewardVideoJNI");
}

void ToviSDKManager::showExit() {
    callJavaVoid("showExit");
}
void ToviSDKManager::showCommon() {
    callJavaVoid("showCommon");
}
void ToviSDKManager::onCommon() {
    callJavaVoid("onCommon");
}
void ToviSDKManager::onMore() {
    callJavaVoid("onMore");
}

bool ToviSDKManager::isRewardVideoLoader() {
    return ToviData::getInstance()->getRewardVideoSuccess();
}

void ToviSDKManager::onRewardVideoSuccess() {
    ToviData::getInstance()->setRewardVideoSuccess(true);
    // The flag is already set here, so a hook that asks isRewardVideoLoader gets true. The hook
    // has to be filled: calling an empty std::function throws.
    stateHooks().onRewardVideoReady();
}

void ToviSDKManager::onRewardVideoClose() {
    ToviSoundManager::getInstance()->onPlayBgSoundAD();
    stateHooks().onRewardVideoClosed();
}
