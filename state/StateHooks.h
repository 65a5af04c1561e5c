// StateHooks: the calls state/ makes into higher folders, filled by their hook installers
// (economy/EconomyHookInstaller.cpp) when the game library is loaded; see
// platform/PlatformHooks.h for the rule.
#pragma once

#include <functional>

struct StateHooks {
    // After the reward-video state has changed: a video became ready (the lock icons change),
    // a video was closed (the lock manager settles what it was watched for).
    std::function<void()> onRewardVideoReady;
    std::function<void()> onRewardVideoClosed;
};

StateHooks& stateHooks();
