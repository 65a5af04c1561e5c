// The two reward-video reports of care.tovi.game.ADRewardVideoManager, named by the JNI rule so
// that the JVM finds them in the loaded library. JNI_OnLoad is game/JniOnLoad.cpp. Each acts at
// once on the game thread and is handed to it from any other.
#include "platform/PlatformHooks.h"

#include <engine/Director.h>
#include <engine/Log.h>

#include <jni.h>

#include <string>

namespace {

// The Java side promises to call these on the game thread, where they act at once. A call from
// another thread would race the frame: it is handed to the game thread for its next frame, and
// the first such call of each report is noted in the log there.
void onGameThread(const char* report, void (*act)()) {
    engine::Director& director = engine::Director::instance();
    if (director.isGameThread()) {
        act();
        return;
    }
    director.runOnGameThread([report, act] {
        engine::logOnce(engine::LogLevel::Warning, "java",
                        std::string(report) +
                            " came on a thread other than the game's; it ran at the next frame");
        act();
    });
}

} // namespace

extern "C" {

// The Java side has a reward video ready.
JNIEXPORT void JNICALL Java_care_tovi_game_ADRewardVideoManager_onRewardVideoSuccess(JNIEnv*, jclass) {
    onGameThread("onRewardVideoSuccess", [] { platformHooks().onRewardVideoSuccess(); });
}

// The reward video was closed, watched to its end or not.
JNIEXPORT void JNICALL Java_care_tovi_game_ADRewardVideoManager_onRewardVideoClose(JNIEnv*, jclass) {
    onGameThread("onRewardVideoClose", [] { platformHooks().onRewardVideoClose(); });
}

} // extern "C"
