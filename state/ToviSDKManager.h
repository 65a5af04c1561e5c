// ToviSDKManager: the only place where the game asks the Java side for ads, the exit
// dialog, the common panel and the more-games page, and where the two reward-video
// reports arrive. Each call applies its native side effect first, then calls Java.
#pragma once

class ToviSDKManager {
public:
    static void showBanner();
    static void hideBanner();
    static void showCBInterstial();
    static void showAmobInterstial();
    static void showRewardVideo();
    static void showExit();
    static void showCommon();
    static void onCommon();
    static void onMore();
    // True while the Java side has reported a ready video that has not been started since.
    static bool isRewardVideoLoader();

    // The two reports of the Java side (reached through the native entry points).
    static void onRewardVideoSuccess();
    static void onRewardVideoClose();
};
