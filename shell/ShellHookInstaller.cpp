// ShellHookInstaller: fills state/'s hooks with the shell's step-map table (see
// platform/PlatformHooks.h for the rule). A namespace-scope object, so it runs when the game
// library is loaded.
#include "shell/MapManager.h"
#include "state/StateHooks.h"

namespace {

const struct ShellHookInstaller {
    ShellHookInstaller() {
        stateHooks().mapEntries = [] { return std::span<MapInfo>(MapManager::getInstance()->entries()); };
    }
} installer;

} // namespace
