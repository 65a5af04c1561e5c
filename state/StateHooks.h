// StateHooks: the calls state/ makes into higher folders, filled by their hook installers
// (shell/ShellHookInstaller.cpp, rewards/RewardsHookInstaller.cpp,
// economy/EconomyHookInstaller.cpp) when the game library is loaded; see
// platform/PlatformHooks.h for the rule.
#pragma once

#include "state/StoredEntries.h"

#include <functional>
#include <span>

struct StateHooks {
    // The tables whose stored flags and places ToviLocalManager reads and writes: the step
    // map (MapManager), the cards (CollectionManager), the trophies (TrophyManager).
    std::function<std::span<MapInfo>()> mapEntries;
    std::function<std::span<CollectInfo>()> cardEntries;
    std::function<std::span<TrophyInfo>()> trophyEntries;
    // After the reward-video state has changed: a video became ready (the lock icons change),
    // a video was closed (the lock manager settles what it was watched for).
    std::function<void()> onRewardVideoReady;
    std::function<void()> onRewardVideoClosed;
};

StateHooks& stateHooks();
