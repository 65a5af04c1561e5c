// ToviLockManager: the locked items of the care steps and their unlock. It owns the lock list
// (rebuilt on every start, so unlocks last only for the run), puts a LockView badge on the
// locked icons of icon lists and on locked plain nodes (the treatment step's toys), and runs
// the tap on a locked item: a reward video when one is ready, otherwise the buy dialog at
// 10 coins. The item that waits for a video is ToviData's open lock.
// Depends on: ToviData, ToviSDKManager, ToviUiLayer, ToviEffectLayer, ToviSoundManager,
// ToviLocalManager, BuyView, VideoLoadingView.
#pragma once

#include "economy/LOCK_TYPE.h"
#include "kit/LockableIcon.h"

#include <engine/Node.h>

#include <optional>
#include <vector>

class ToviLockManager {
public:
    // The price of one unlock, in coins.
    static constexpr int kUnlockPrice = 10;

    // Created with the full lock list on the first call; never destroyed.
    static ToviLockManager* getInstance();

    // Appends the lock table (159 entries) to the list.
    void onInitLock();
    const std::vector<LOCK_TYPE>& getLockList() const { return locks_; }

    // Icons: matched by getIconName() and getIconNum(). The icon must also be an engine::Node.
    void addIconLock(LockableIcon* icon);
    void removeIconLock(LockableIcon* icon);
    void onClickIconLock(LockableIcon* icon);

    // Plain nodes: matched by name and tag.
    void addNodeLock(engine::Node* node);
    bool getNodeIsLock(const engine::Node* node) const;
    void removeNodeLock(engine::Node* node);
    void onClickNodeLock(engine::Node* node);

    // The reward video has been closed: removes the cover and opens the waiting item 0.2 s
    // later. When that item is gone by then (its screen changed while the video played), its
    // lock is given up, so that it shows open whenever its screen is built again in this run.
    void onRewardVideoClose();
    // A video became ready or was used. Badges keep their picture until changeLockPng().
    static void changeLockIcon();

    // The name under which the cover is added to the UI layer.
    static constexpr const char* kVideoLoadingName = "video_loading";
    // The name of a badge on its item.
    static constexpr const char* kBadgeName = "lock_ad_buy";

private:
    ToviLockManager() = default;
    bool matches(const LOCK_TYPE& lock, const std::string& name, int number) const {
        return lock.number == number && lock.name == name;
    }
    // Whether an item, icon (its flag) or node (the list), is locked; false for null.
    bool getIsLocked(const engine::Node* item) const;
    // The tap on a locked item, icon or node: the video when one is ready, else the buy dialog.
    void onClickLock(engine::Node* item);
    // Opens an item (icon or node) with stars and a chime, and stores the game data.
    void unlock(engine::Node* item);
    // Erases the entries of that item: the first that matches an icon, every one of a node.
    void forget(const LOCK_TYPE& item, bool icon);

    // The item a reward video was asked for, known by its entry as well as by its node, which
    // may be gone by the time the video closes.
    struct VideoItem {
        LOCK_TYPE entry;
        bool icon = false;
        engine::WeakRef<engine::Node> node;
    };
    // Opens what the closed video was for: the open lock when the delay ends, or, when the
    // video's item is gone, its entry.
    void settleVideo(const std::optional<VideoItem>& watched);

    std::vector<LOCK_TYPE> locks_;
    std::optional<VideoItem> videoItem_;
};
