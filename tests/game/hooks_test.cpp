// The hooks through which lower folders call higher ones: every slot is filled once the game
// library is loaded, before anything starts the game (an empty slot would fail at its call).
#include "economy/EconomyHooks.h"
#include "kit/KitHooks.h"
#include "platform/PlatformHooks.h"
#include "shell/ShellHooks.h"
#include "state/StateHooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct Slot {
    const char* name;
    bool filled;
};

template <class F> Slot slot(const char* name, const std::function<F>& fn) {
    return {name, static_cast<bool>(fn)};
}

} // namespace

TEST(Hooks, EverySlotIsFilledWhenTheGameLibraryLoads) {
    const PlatformHooks& platform = platformHooks();
    const StateHooks& state = stateHooks();
    const ShellHooks& shell = shellHooks();
    const KitHooks& kit = kitHooks();
    const EconomyHooks& economy = economyHooks();
    const std::vector<Slot> slots = {
        slot("platform.onRewardVideoSuccess", platform.onRewardVideoSuccess),
        slot("platform.onRewardVideoClose", platform.onRewardVideoClose),
        slot("state.onRewardVideoReady", state.onRewardVideoReady),
        slot("state.onRewardVideoClosed", state.onRewardVideoClosed),
        slot("shell.makeStepView", shell.makeStepView),
        slot("shell.captureDressFaces", shell.captureDressFaces),
        slot("shell.makeStepEndView", shell.makeStepEndView),
        slot("shell.makeTrophyView", shell.makeTrophyView),
        slot("shell.makeMoreGamesView", shell.makeMoreGamesView),
        slot("shell.makeMoreGamesBtnView", shell.makeMoreGamesBtnView),
        slot("shell.makePrintScreenView", shell.makePrintScreenView),
        slot("shell.makeCollectionView", shell.makeCollectionView),
        slot("shell.getIsNewOpenTrophy", shell.getIsNewOpenTrophy),
        slot("shell.makeMiniGameView", shell.makeMiniGameView),
        slot("kit.onOpenCollect", kit.onOpenCollect),
        slot("kit.addIconLock", kit.addIconLock),
        slot("kit.onClickIconLock", kit.onClickIconLock),
        slot("kit.changeLockPng", kit.changeLockPng),
        slot("kit.getNodeIsLock", kit.getNodeIsLock),
        slot("kit.onClickNodeLock", kit.onClickNodeLock),
        slot("economy.openGameChooser", economy.openGameChooser),
    };
    for (const Slot& s : slots)
        EXPECT_TRUE(s.filled) << s.name << " is not installed";
}
