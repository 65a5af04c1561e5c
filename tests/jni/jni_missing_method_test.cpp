// The game's native side against a JVM whose helper class lacks methods: the process started
// the JVM itself and hands it to the JNI utility (jni::setJavaVM), as a desktop host would.
// Calls that cannot be made are skipped silently, keep their native side effect and leave no
// Java exception pending.
#include "EmbeddedJvm.h"

#include "platform/JavaBridge.h"
#include "platform/JniHelper.h"
#include "platform/JniJavaBridge.h"
#include "state/ToviData.h"
#include "state/ToviSDKManager.h"
#include "state/ToviSoundManager.h"

#include <engine/AudioEngine.h>

#include <gtest/gtest.h>

namespace {

constexpr const char* kHelper = "care/tovi/game/ToviHelper";

using Calls = std::vector<std::string>;

class JNIMissingMethod : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(jvmtest::vm(), nullptr);
        env = jvmtest::env();
        jni::setJavaVM(jvmtest::vm());
        setJavaBridge(std::make_unique<JniJavaBridge>());
        ToviData::getInstance()->reset();
        ToviSoundManager::getInstance()->reset();
        engine::AudioEngine::instance().setBackend(nullptr);
        javaCalls();
    }

    void TearDown() override {
        EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
        EXPECT_EQ(jvmtest::takeMessages(), "") << "the JVM reported JNI misuse";
    }

    static Calls javaCalls() { return jvmtest::callStrings(kHelper, "takeCalls"); }

    JNIEnv* env = nullptr;
};

TEST_F(JNIMissingMethod, AMissingJavaMethodIsSkippedSilentlyAndItsNativeSideEffectStays) {
    ToviSoundManager::getInstance()->onPlayBgSound("bg.mp3");
    ToviData::getInstance()->setRewardVideoSuccess(true);

    ToviSDKManager::showBanner();
    EXPECT_TRUE(ToviData::getInstance()->getBannerVisible());
    EXPECT_FALSE(env->ExceptionCheck());
    ToviSDKManager::showRewardVideo();
    EXPECT_FALSE(ToviSDKManager::isRewardVideoLoader());
    EXPECT_FALSE(engine::AudioEngine::instance().isMusicPlaying());
    EXPECT_FALSE(env->ExceptionCheck());
    // The one method the class has is still reached: the skips are the missing methods' own.
    ToviSDKManager::hideBanner();
    EXPECT_FALSE(ToviData::getInstance()->getBannerVisible());
    EXPECT_EQ(javaCalls(), Calls{"hideAdmobJNI"});
}

TEST_F(JNIMissingMethod, AJavaMethodOfTheRightNameButAnotherSignatureIsNotCalledThroughJNI) {
    EXPECT_FALSE(callJavaVoid("showExit"));
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(javaCalls(), Calls{});
}

TEST_F(JNIMissingMethod, AJavaMethodThatThrowsLeavesNoExceptionPendingAfterTheJNICall) {
    EXPECT_FALSE(callJavaVoid("showCommon")) << "a call that threw did not complete";
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(javaCalls(), Calls{"showCommon"});
}

TEST_F(JNIMissingMethod, AGetSDPicturesThatCannotBeCalledIsToldApartFromAnEmptyPathThroughJNI) {
    EXPECT_EQ(callJavaString("getSDPictures"), std::nullopt);
    EXPECT_FALSE(env->ExceptionCheck());
}

} // namespace
