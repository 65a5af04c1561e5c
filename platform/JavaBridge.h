// JavaBridge: the door to the Java side of the app. Every call is a static method of a
// Java class, found by class, name and JNI signature. A method that cannot be found is
// skipped silently: the call reports that it did not happen and nothing else.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The Java package of the app's helper class and of ADRewardVideoManager.
inline constexpr const char* kJavaHelperClass = "care/tovi/game/ToviHelper";

class JavaBridge {
public:
    virtual ~JavaBridge() = default;
    // Calls a static method without arguments returning void; false when it could not be called.
    virtual bool callStaticVoid(std::string_view className, std::string_view method,
                                std::string_view signature) = 0;
    // Calls a static method without arguments returning a string; empty when it could not be
    // called (an answered empty string is a string, not a failure).
    virtual std::optional<std::string> callStaticString(std::string_view className, std::string_view method,
                                                        std::string_view signature) = 0;
};

// The bridge in use; the program installs one at start (a JNI bridge on a device, the
// desktop stand-in elsewhere).
JavaBridge& javaBridge();
void setJavaBridge(std::unique_ptr<JavaBridge> bridge);

// The one lookup-and-call used by every Java call of the game.
bool callJavaVoid(const char* method);
std::optional<std::string> callJavaString(const char* method);
