// JavaBridge: the installed bridge and the helper-class calls.
#include "platform/JavaBridge.h"

#include "platform/DesktopJavaBridge.h"

namespace {
// Holds the single bridge that Java calls go through, making the desktop one on first use. The
// helper calls fix the class name and a no-argument signature, then pass the bridge's own answer
// back.
std::unique_ptr<JavaBridge>& installed() {
    static std::unique_ptr<JavaBridge>* bridge =
        new std::unique_ptr<JavaBridge>(std::make_unique<DesktopJavaBridge>());
    return *bridge;
}
} // namespace

JavaBridge& javaBridge() {
    return *installed();
}

void setJavaBridge(std::unique_ptr<JavaBridge> bridge) {
    // Null is ignored, so javaBridge() keeps something to dereference.
    if (bridge)
        installed() = std::move(bridge);
}

bool callJavaVoid(const char* method) {
    return javaBridge().callStaticVoid(kJavaHelperClass, method, "()V");
}

std::optional<std::string> callJavaString(const char* method) {
    return javaBridge().callStaticString(kJavaHelperClass, method, "()Ljava/lang/String;");
}
