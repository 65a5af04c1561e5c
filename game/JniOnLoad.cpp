// JNI_OnLoad: the game's entry point on a device, run when Java loads the library
// (System.loadLibrary). It wires the game, keeps the JVM and puts the JNI bridge in place of the
// desktop stand-in.
#include "game/GameWiring.h"
#include "platform/JniHelper.h"
#include "platform/JniJavaBridge.h"

#include <memory>

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    wireGame();
    jni::setJavaVM(vm);
    setJavaBridge(std::make_unique<JniJavaBridge>());
    return JNI_VERSION_1_6;
}
