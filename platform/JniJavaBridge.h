// JniJavaBridge: the bridge to a real Java side, through the JNI utility (JniHelper). Installed
// by JNI_OnLoad when Java loads the native library, or by a desktop process that starts its own
// JVM (after jni::setJavaVM).
#pragma once

#include "platform/JavaBridge.h"

class JniJavaBridge : public JavaBridge {
public:
    bool callStaticVoid(std::string_view className, std::string_view method,
                        std::string_view signature) override;
    std::optional<std::string> callStaticString(std::string_view className, std::string_view method,
                                                std::string_view signature) override;
};
