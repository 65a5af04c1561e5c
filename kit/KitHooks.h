// KitHooks: the calls kit/ makes into higher folders, filled by their hook installers
// (rewards/RewardsHookInstaller.cpp) when the game library is loaded; see
// platform/PlatformHooks.h for the rule.
#pragma once

#include <functional>

struct KitHooks {
    // rewards (CollectionManager): an unlocked icon or tool was used.
    std::function<void()> onOpenCollect;
};

KitHooks& kitHooks();
