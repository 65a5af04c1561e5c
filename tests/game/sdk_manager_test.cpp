// The Java bridge's native side: side effects come first, missing methods are skipped.
#include "GameFixture.h"

#include "state/ToviData.h"
#include "state/ToviSDKManager.h"

using Bridge = GameFixture;

TEST_F(Bridge, EveryCallReachesItsJavaMethodOnce) {
    boot();
    // Starting the game already makes Java calls. They are dropped here so that the first case
    // compares only its own.
    javaCalls();
    struct Case {
        void (*call)();
        const char* method;
    };
    const Case cases[] = {{ToviSDKManager::showBanner, "showAdmobJNI"},
                          {ToviSDKManager::hideBanner, "hideAdmobJNI"},
                          {ToviSDKManager::showCBInterstial, "showChartBoostJNI"},
                          {ToviSDKManager::showAmobInterstial, "showAdmobInterstitialAdJNI"},
                          {ToviSDKManager::showRewardVideo, "showRewardVideoJNI"},
                          {ToviSDKManager::showExit, "showExit"},
                          {ToviSDKManager::showCommon, "showCommon"},
                          {ToviSDKManager::onCommon, "onCommon"},
                          {ToviSDKManager::onMore, "onMore"}};
    // The record is emptied by each check, so a method called twice, or a second method called
    // along the way, would fail its own case.
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(javaCalls(), (std::vector<std::string>{c.method}));
    }
}

TEST_F(Bridge, SideEffectsHappenEvenWhenTheMethodIsMissing) {
    // The missing methods have to be named before boot() starts the game with these options.
    options.javaMissing = {"showAdmobJNI", "showRewardVideoJNI"};
    boot();
    javaCalls();
    ToviSDKManager::showBanner();
    EXPECT_TRUE(ToviData::getInstance()->getBannerVisible());
    ToviSDKManager::onRewardVideoSuccess();
    EXPECT_TRUE(ToviSDKManager::isRewardVideoLoader());
    // Starting a video uses up the ready mark even though its Java method is missing and no video
    // can follow.
    ToviSDKManager::showRewardVideo();
    EXPECT_FALSE(ToviSDKManager::isRewardVideoLoader());
    ToviSDKManager::hideBanner();
    EXPECT_FALSE(ToviData::getInstance()->getBannerVisible());
    // The two missing methods leave no entry, so hideAdmobJNI stands alone.
    EXPECT_EQ(javaCalls(), (std::vector<std::string>{"hideAdmobJNI"}));
}

TEST_F(Bridge, AReadyVideoIsReportedUntilOneIsStarted) {
    boot();
    EXPECT_FALSE(ToviSDKManager::isRewardVideoLoader());
    // Here the event arrives by the script's "java" command instead of a direct C++ call, and the
    // mark is read from the state.
    run("java onRewardVideoSuccess");
    EXPECT_TRUE(state()["reward_video_ready"].get<bool>());
    ToviSDKManager::showRewardVideo();
    EXPECT_FALSE(state()["reward_video_ready"].get<bool>());
    // Closing the video does not make another one ready. That takes a new success event.
    run("java onRewardVideoClose");
    EXPECT_FALSE(ToviSDKManager::isRewardVideoLoader());
}
