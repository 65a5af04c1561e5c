// KitHooks: the calls kit/ makes into higher folders, filled by their hook installers
// (rewards/RewardsHookInstaller.cpp, economy/EconomyHookInstaller.cpp) when the game library
// is loaded; see platform/PlatformHooks.h for the rule.
#pragma once

#include <functional>

namespace engine {
class Node;
}
class ToviListIconView;

struct KitHooks {
    // rewards (CollectionManager): an unlocked icon or tool was used.
    std::function<void()> onOpenCollect;

    // economy (ToviLockManager, LockView): the icon list badges its icons when their pictures
    // are set (the lock flag set too), hands over the tap on a locked icon, and gives a badge
    // "lock_ad_buy" the picture of the current video state when it binds its icon into a row.
    std::function<void(ToviListIconView& icon)> addIconLock;
    std::function<void(ToviListIconView& icon)> onClickIconLock;
    std::function<void(engine::Node& badge)> changeLockPng;
    // The tool box asks whether a tool is locked and hands over the tap on a locked one.
    std::function<bool(const engine::Node& node)> getNodeIsLock;
    std::function<void(engine::Node& node)> onClickNodeLock;
};

KitHooks& kitHooks();
