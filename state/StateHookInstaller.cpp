// StateHookInstaller: fills platform/'s hooks with state/'s answers. The installer is a
// namespace-scope object, so it runs when the game library is loaded: on a device when Java
// loads it, on the desktop when the program starts, in both cases before the game starts.
#include "platform/PlatformHooks.h"
#include "state/ToviSDKManager.h"

namespace {

const struct StateHookInstaller {
    StateHookInstaller() {
        PlatformHooks& platform = platformHooks();
        platform.onRewardVideoSuccess = ToviSDKManager::onRewardVideoSuccess;
        platform.onRewardVideoClose = ToviSDKManager::onRewardVideoClose;
    }
} installer;

} // namespace
