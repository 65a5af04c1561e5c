// PlatformHooks: the calls platform/ makes into higher folders. Folders call only downwards
// (engine < platform < state < shell < kit < economy, rewards < steps, minigames); where a
// lower folder must reach a higher one, it calls a slot of its hooks, and the higher folder
// fills the slot from its hook installer (state/StateHookInstaller.cpp here) when the game
// library is loaded, before Java or the desktop host starts the game.
#pragma once

#include <functional>

struct PlatformHooks {
    // The Java side reports that a reward video is ready, and that one was closed.
    std::function<void()> onRewardVideoSuccess;
    std::function<void()> onRewardVideoClose;
};

PlatformHooks& platformHooks();
