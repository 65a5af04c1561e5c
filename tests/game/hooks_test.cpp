// The hooks through which lower folders call higher ones: wireGame() fills every slot, a slot
// called while empty is one error line naming it and the game goes on, and state/ keeps its
// stored tables without any hook.
#include "../engine/TestLog.h"
#include "GameFixture.h"

#include "economy/EconomyHooks.h"
#include "game/GameWiring.h"
#include "kit/KitHooks.h"
#include "platform/PlatformHooks.h"
#include "shell/ShellHooks.h"
#include "state/StateHooks.h"
#include "state/StoredEntries.h"
#include "state/ToviLocalManager.h"

#include <engine/FileUtils.h>
#include <engine/SettingsStore.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Visits every slot with the name its error line gives it.
template <class Visit> void forEachSlot(Visit visit) {
    // Each struct is taken by reference, so a visitor can assign to a slot as well as read it. The
    // list is kept by hand: a slot left out here is neither emptied nor checked by these tests.
    PlatformHooks& platform = platformHooks();
    visit("platform.onRewardVideoSuccess", platform.onRewardVideoSuccess);
    visit("platform.onRewardVideoClose", platform.onRewardVideoClose);
    StateHooks& state = stateHooks();
    visit("state.onRewardVideoReady", state.onRewardVideoReady);
    visit("state.onRewardVideoClosed", state.onRewardVideoClosed);
    ShellHooks& shell = shellHooks();
    visit("shell.makeStepView", shell.makeStepView);
    visit("shell.captureDressFaces", shell.captureDressFaces);
    visit("shell.makeStepEndView", shell.makeStepEndView);
    visit("shell.makeTrophyView", shell.makeTrophyView);
    visit("shell.makeMoreGamesView", shell.makeMoreGamesView);
    visit("shell.makeMoreGamesBtnView", shell.makeMoreGamesBtnView);
    visit("shell.makePrintScreenView", shell.makePrintScreenView);
    visit("shell.makeCollectionView", shell.makeCollectionView);
    visit("shell.getIsNewOpenTrophy", shell.getIsNewOpenTrophy);
    visit("shell.makeMiniGameView", shell.makeMiniGameView);
    KitHooks& kit = kitHooks();
    visit("kit.onOpenCollect", kit.onOpenCollect);
    visit("kit.addIconLock", kit.addIconLock);
    visit("kit.onClickIconLock", kit.onClickIconLock);
    visit("kit.changeLockPng", kit.changeLockPng);
    visit("kit.getNodeIsLock", kit.getNodeIsLock);
    visit("kit.onClickNodeLock", kit.onClickNodeLock);
    // The name is written out here instead of being asked from the slot, which lets the first test
    // compare the two.
    visit("economy.openGameChooser", economyHooks().openGameChooser);
}

void emptyEverySlot() {
    // The slots have different function types, so the lambda is generic and {} becomes the empty
    // value of each.
    forEachSlot([](const char*, auto& slot) { slot = {}; });
}

// Empties every slot for the test's life and fills them again after it.
struct UnwiredGame {
    // The hook structs are shared by the whole process, so the destructor fills them again for
    // later tests, even when a test returns early.
    UnwiredGame() { emptyEverySlot(); }
    ~UnwiredGame() { wireGame(); }
};

} // namespace

TEST(Hooks, WireGameFillsEverySlotAndEachNamesItself) {
    // Emptying first proves that the slots were filled by this call and not by an earlier test.
    emptyEverySlot();
    wireGame();
    forEachSlot([](const char* name, const auto& slot) {
        EXPECT_TRUE(static_cast<bool>(slot)) << name << " is not filled";
        EXPECT_STREQ(slot.name(), name);
    });
}

TEST_F(GameFixture, AnEmptySlotIsOneErrorLineNamingItAndTheGameGoesOn) {
    boot();
    advance(3.0);
    LogCapture log;
    // The slot is emptied after boot(), so the start runs fully wired and the log holds only what
    // follows.
    shellHooks().makeTrophyView = {};
    // The trophy room is opened twice, so the empty slot is called twice, yet one line is
    // expected: the error is not repeated.
    for (int visit = 0; visit < 2; ++visit) {
        ToviScreenManager::getInstance()->changeScene(TROPHY_SCENE, true);
        advance(1.5);
        ToviScreenManager::getInstance()->changeScene(MAP_SCENE, true);
        advance(1.5);
    }
    // Refills the slot before the checks, so later tests find it wired.
    wireGame();
    const auto& lines = log.lines();
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& line) { return line.find("shell.makeTrophyView") != line.npos; }),
        1)
        << ::testing::PrintToString(lines);
    EXPECT_EQ(state()["scene"], "MAP_SCENE");
    EXPECT_EQ(state()["view"], "MapView");
}

TEST_F(GameFixture, TheStoredTablesAreReadAndWrittenWithNoHookFilled) {
    UnwiredGame unwired;
    // The path is set before the old store is dropped, so the store made next belongs to this
    // test's own folder.
    engine::FileUtils::instance().setWritablePath(dataDir);
    engine::SettingsStore::resetInstance();
    engine::SettingsStore& store = engine::SettingsStore::instance();
    store.setBool("trophy3_open", true);
    LogCapture log;
    ToviLocalManager::getInstance()->onReadLocal();
    // Index 2 holds trophy 3, whose key was seeded above.
    EXPECT_TRUE(StoredEntries::getInstance()->trophies()[2].open);
    ToviLocalManager::getInstance()->onWriteLocal();
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
    EXPECT_TRUE(store.getBool("map1_open"));
    EXPECT_TRUE(store.getBool("map6_buy_open"));
    // The default is true, so reading false proves that the key was really written.
    EXPECT_FALSE(store.getBool("collection12_open", true));
    EXPECT_TRUE(store.getBool("trophy3_open"));
    // Drops this test's store so that the next user gets a new one.
    engine::SettingsStore::resetInstance();
}
