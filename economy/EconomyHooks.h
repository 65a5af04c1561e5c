// EconomyHooks: the calls economy/ makes into higher folders, filled by their hook installers
// (minigames/MiniGamesHookInstaller.cpp) when the game library is loaded; see
// platform/PlatformHooks.h for the rule.
#pragma once

#include <functional>

struct EconomyHooks {
    // minigames (SelectGameView): the buy dialogs' "minigame" buttons open the game chooser
    // over the current screen.
    std::function<void()> openGameChooser;
};

EconomyHooks& economyHooks();
