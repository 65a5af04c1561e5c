// EconomyHookInstaller: fills the hooks of state/ and kit/ with the lock manager's calls (see
// platform/PlatformHooks.h for the rule). A namespace-scope object, so it runs when the game
// library is loaded.
#include "economy/ToviLockManager.h"
#include "state/StateHooks.h"

namespace {

const struct EconomyHookInstaller {
    EconomyHookInstaller() {
        StateHooks& state = stateHooks();
        state.onRewardVideoReady = [] { ToviLockManager::changeLockIcon(); };
        state.onRewardVideoClosed = [] { ToviLockManager::getInstance()->onRewardVideoClose(); };
        ToviLockManager::installHooks();
    }
} installer;

} // namespace
