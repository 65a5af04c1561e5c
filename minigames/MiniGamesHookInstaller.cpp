// MiniGamesHookInstaller: fills the hooks of shell/ and economy/ with the mini-games' views (see
// platform/PlatformHooks.h for the rule). A namespace-scope object, so it runs when the game
// library is loaded.
#include "economy/EconomyHooks.h"
#include "minigames/MiniGameView.h"
#include "minigames/SelectGameView.h"
#include "shell/ShellHooks.h"

namespace {

const struct MiniGamesHookInstaller {
    MiniGamesHookInstaller() {
        shellHooks().makeMiniGameView = [] { return engine::RefPtr<engine::Node>(MiniGameView::create()); };
        economyHooks().openGameChooser = SelectGameView::open;
    }
} installer;

} // namespace
