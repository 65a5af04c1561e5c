// JniJavaBridge: each call goes to the JVM of the JNI utility.
#include "platform/JniJavaBridge.h"

#include "platform/JniHelper.h"

// Passes both kinds of call unchanged to the jni functions, which look the method up anew each
// time. It keeps no state; until jni::setJavaVM has supplied a JVM, calls report failure.
bool JniJavaBridge::callStaticVoid(std::string_view className, std::string_view method,
                                   std::string_view signature) {
    return jni::callStaticVoid(className, method, signature);
}

std::optional<std::string> JniJavaBridge::callStaticString(std::string_view className,
                                                           std::string_view method,
                                                           std::string_view signature) {
    return jni::callStaticString(className, method, signature);
}
