// EconomyHooks: the calls economy/ makes into higher folders (see platform/Hook.h for the
// rule); wireGame() fills them with the mini-games' calls.
#pragma once

#include "platform/Hook.h"

struct EconomyHooks {
    // minigames (SelectGameView): opens the game chooser over the current screen (the buy
    // dialogs' "minigame" buttons).
    Hook<void()> openGameChooser{"economy.openGameChooser"};
};

// The one instance, made on first use.
EconomyHooks& economyHooks();
