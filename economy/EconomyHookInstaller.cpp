// EconomyHookInstaller: fills the hooks of state/ and kit/ with the lock manager's calls (see
// platform/PlatformHooks.h for the rule). A namespace-scope object, so it runs when the game
// library is loaded.
#include "economy/LockView.h"
#include "economy/ToviLockManager.h"
#include "kit/KitHooks.h"
#include "kit/ToviListIconView.h"
#include "state/StateHooks.h"

using engine::Node;

namespace {

const struct EconomyHookInstaller {
    EconomyHookInstaller() {
        StateHooks& state = stateHooks();
        state.onRewardVideoReady = [] { ToviLockManager::changeLockIcon(); };
        state.onRewardVideoClosed = [] { ToviLockManager::getInstance()->onRewardVideoClose(); };
        KitHooks& kit = kitHooks();
        kit.addIconLock = [](ToviListIconView& icon) { ToviLockManager::getInstance()->addIconLock(&icon); };
        kit.onClickIconLock = [](ToviListIconView& icon) {
            ToviLockManager::getInstance()->onClickIconLock(&icon);
        };
        kit.changeLockPng = [](Node& badge) {
            if (auto* lock = dynamic_cast<LockView*>(&badge))
                lock->changeLockPng();
        };
        kit.getNodeIsLock = [](const Node& node) {
            return ToviLockManager::getInstance()->getNodeIsLock(&node);
        };
        kit.onClickNodeLock = [](Node& node) { ToviLockManager::getInstance()->onClickNodeLock(&node); };
    }
} installer;

} // namespace
