// The native entry points of the Java side: the two reward-video reports of
// care.tovi.game.ADRewardVideoManager, named by the JNI rule so that the JVM finds them in the
// loaded library, and JNI_OnLoad, which keeps the JVM and puts the JNI bridge in place of the
// desktop stand-in when Java loads the library (System.loadLibrary on a device).
#include "platform/JniHelper.h"
#include "platform/JniJavaBridge.h"
#include "platform/PlatformHooks.h"

#include <memory>

extern "C" {

// The Java side has a reward video ready. Called on the game thread; acts at once.
JNIEXPORT void JNICALL Java_care_tovi_game_ADRewardVideoManager_onRewardVideoSuccess(JNIEnv*, jclass) {
    platformHooks().onRewardVideoSuccess();
}

// The reward video was closed, watched to its end or not. Called on the game thread.
JNIEXPORT void JNICALL Java_care_tovi_game_ADRewardVideoManager_onRewardVideoClose(JNIEnv*, jclass) {
    platformHooks().onRewardVideoClose();
}

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    jni::setJavaVM(vm);
    setJavaBridge(std::make_unique<JniJavaBridge>());
    return JNI_VERSION_1_6;
}

} // extern "C"
