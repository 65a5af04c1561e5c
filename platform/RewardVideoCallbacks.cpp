// The two reward-video reports of care.tovi.game.ADRewardVideoManager, named by the JNI rule so
// that the JVM finds them in the loaded library. JNI_OnLoad is game/JniOnLoad.cpp.
#include "platform/PlatformHooks.h"

#include <jni.h>

extern "C" {

// The Java side has a reward video ready. Called on the game thread; acts at once.
JNIEXPORT void JNICALL Java_care_tovi_game_ADRewardVideoManager_onRewardVideoSuccess(JNIEnv*, jclass) {
    platformHooks().onRewardVideoSuccess();
}

// The reward video was closed, watched to its end or not. Called on the game thread.
JNIEXPORT void JNICALL Java_care_tovi_game_ADRewardVideoManager_onRewardVideoClose(JNIEnv*, jclass) {
    platformHooks().onRewardVideoClose();
}

} // extern "C"
