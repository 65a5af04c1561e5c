// KitHooks: the calls kit/ makes into higher folders (see platform/Hook.h for the rule);
// wireGame() fills them with the calls of rewards/ and economy/.
#pragma once

#include "platform/Hook.h"

namespace engine {
class Node;
}
class ToviListIconView;

struct KitHooks {
    // rewards (CollectionManager): an unlocked icon or tool was used.
    Hook<void()> onOpenCollect{"kit.onOpenCollect"};

    // economy (ToviLockManager): badges an icon whose picture was just set, if its item is locked.
    Hook<void(ToviListIconView& icon)> addIconLock{"kit.addIconLock"};
    // economy (ToviLockManager): takes over the tap on a locked icon (the buy or video dialog).
    Hook<void(ToviListIconView& icon)> onClickIconLock{"kit.onClickIconLock"};
    // economy (LockView): gives a badge "lock_ad_buy" the picture of the current video state;
    // any other node is left as it is.
    Hook<void(engine::Node& badge)> changeLockPng{"kit.changeLockPng"};
    // economy (ToviLockManager): whether a tool of the tool box is locked; false when empty.
    Hook<bool(const engine::Node& node)> getNodeIsLock{"kit.getNodeIsLock"};
    // economy (ToviLockManager): takes over the tap on a locked tool.
    Hook<void(engine::Node& node)> onClickNodeLock{"kit.onClickNodeLock"};
};

// The one instance, made on first use.
KitHooks& kitHooks();
