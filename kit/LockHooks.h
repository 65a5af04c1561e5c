// LockHooks: the kit's way to the lock manager, which lives in a higher folder (economy) and
// installs its slots at start-up. The tool box asks whether a tool is locked and hands over the
// tap on a locked tool; the icon list badges its icons, hands over the tap on a locked icon and
// refreshes a badge when it binds its icon into a row. Until the slots are installed every
// item is open and the calls do nothing.
#pragma once

#include <functional>

namespace engine {
class Node;
}
class ToviListIconView;

class LockHooks {
public:
    struct Slots {
        std::function<void(ToviListIconView& icon)> addIconLock;
        std::function<void(ToviListIconView& icon)> onClickIconLock;
        std::function<bool(const engine::Node& node)> getNodeIsLock;
        std::function<void(engine::Node& node)> onClickNodeLock;
        std::function<void(engine::Node& badge)> changeLockPng;
    };
    static void install(Slots slots);

    // Badges the icon and sets its lock flag when the lock list holds it.
    static void addIconLock(ToviListIconView& icon);
    // Offers the unlock of a locked icon: the reward video, or the coins.
    static void onClickIconLock(ToviListIconView& icon);
    static bool getNodeIsLock(const engine::Node& node);
    // Offers the unlock of a locked node.
    static void onClickNodeLock(engine::Node& node);
    // Gives a badge "lock_ad_buy" the picture of the current video state.
    static void changeLockPng(engine::Node& badge);

private:
    static Slots& slots();
};
