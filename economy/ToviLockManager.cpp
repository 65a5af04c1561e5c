// ToviLockManager: the lock table, badges, and the two ways to open a locked item.
#include "economy/ToviLockManager.h"

#include "economy/BuyView.h"
#include "economy/LockView.h"
#include "economy/VideoLoadingView.h"
#include "platform/GameSingletons.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviUiLayer.h"
#include "state/ToviData.h"
#include "state/ToviLocalManager.h"
#include "state/ToviSDKManager.h"
#include "state/ToviSoundManager.h"

#include <engine/Actions.h>
#include <engine/Director.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

using namespace engine;

ToviLockManager* ToviLockManager::getInstance() {
    static ToviLockManager* instance = nullptr;
    return GameSingletons::get(instance, [] {
        auto* manager = new ToviLockManager();
        manager->onInitLock();
        return manager;
    });
}

void ToviLockManager::onInitLock() {
    // Each family is locked at the even numbers from 2 up to its limit; numbers run in the
    // outer loop, names in the inner one.
    auto family = [this](int last, std::initializer_list<const char*> names) {
        for (int number = 2; number <= last; number += 2)
            for (const char* name : names)
                locks_.push_back({name, number});
    };
    family(6, {"icon_prince_toufa", "icon_prince_toushi", "icon_prince_shouchi"});
    family(8, {"dressup_yachixingzhuang_icon", "huawen_icon", "icon_prince_yifu", "icon_prince_weiba"});
    family(10, {"dressup_yachiyanse_icon", "dressup_yachitietu_icon", "girl_shouchi_icon", "girl_wazi_icon",
                "erhuan", "yifu", "xie", "shangyi", "xiayi", "yanjing", "shouchi", "maozi"});
    family(12, {"girl_toufa_icon", "girl_yifu_icon", "girl_xie_icon", "girl_toushi_icon", "girl_erhuan_icon",
                "girl_xianglian_icon", "dangao_icon", "xie_icon", "jingquan_icon", "toushi_icon", "yifu_icon",
                "weiba_icon"});
    // The treatment step's toys, matched as plain nodes.
    family(4, {"wanju"});
}

namespace {
void addBadge(Node* item, float heightShare) {
    auto badge = LockView::create();
    badge->addLockPng();
    item->addChild(badge);
    const Size size = item->getContentSize();
    badge->setPosition(size.width * 0.5f, size.height * heightShare);
}
} // namespace

// ---- icons

void ToviLockManager::addIconLock(LockableIcon* icon) {
    auto* node = dynamic_cast<Node*>(icon);
    if (!node)
        return;
    const std::string name = icon->getIconName();
    const int number = icon->getIconNum();
    if (std::none_of(locks_.begin(), locks_.end(),
                     [&](const LOCK_TYPE& l) { return matches(l, name, number); }))
        return;
    icon->setIsLock(true);
    // An icon is registered each time a picture is set; a second picture layer keeps the one
    // badge, which the unlock removes.
    if (!node->getChildByName(kBadgeName))
        addBadge(node, 0.4f);
}

void ToviLockManager::removeIconLock(LockableIcon* icon) {
    if (!icon)
        return;
    forget({icon->getIconName(), icon->getIconNum()}, true);
    icon->setIsLock(false);
    if (auto* node = dynamic_cast<Node*>(icon))
        node->removeChildByName(kBadgeName, true);
}

void ToviLockManager::onClickIconLock(LockableIcon* icon) {
    onClickLock(dynamic_cast<Node*>(icon));
}

// ---- plain nodes

void ToviLockManager::addNodeLock(Node* node) {
    if (!node)
        return;
    for (const LOCK_TYPE& lock : locks_)
        if (matches(lock, node->getName(), node->getTag()))
            addBadge(node, 0.2f);
}

bool ToviLockManager::getNodeIsLock(const Node* node) const {
    return node && std::any_of(locks_.begin(), locks_.end(), [&](const LOCK_TYPE& l) {
               return matches(l, node->getName(), node->getTag());
           });
}

void ToviLockManager::removeNodeLock(Node* node) {
    if (!node)
        return;
    const auto before = locks_.size();
    forget({node->getName(), node->getTag()}, false);
    for (auto n = before - locks_.size(); n > 0; --n)
        node->removeChildByName(kBadgeName, true);
}

void ToviLockManager::onClickNodeLock(Node* node) {
    onClickLock(node);
}

void ToviLockManager::forget(const LOCK_TYPE& item, bool icon) {
    const auto same = [&](const LOCK_TYPE& l) { return matches(l, item.name, item.number); };
    if (!icon) {
        std::erase_if(locks_, same);
        return;
    }
    if (auto it = std::find_if(locks_.begin(), locks_.end(), same); it != locks_.end())
        locks_.erase(it);
}

bool ToviLockManager::getIsLocked(const Node* item) const {
    if (const auto* icon = dynamic_cast<const LockableIcon*>(item))
        return icon->getIsLock();
    return getNodeIsLock(item);
}

// ---- opening

void ToviLockManager::onClickLock(Node* item) {
    if (!item)
        return;
    if (ToviSDKManager::isRewardVideoLoader()) {
        auto cover = VideoLoadingView::create();
        cover->setName(kVideoLoadingName);
        ToviUiLayer::getInstance()->addChild(cover);
        ToviData::getInstance()->setOpenLock(item);
        const auto* icon = dynamic_cast<const LockableIcon*>(item);
        videoItem_ = VideoItem{icon ? LOCK_TYPE{icon->getIconName(), icon->getIconNum()}
                                    : LOCK_TYPE{item->getName(), item->getTag()},
                               icon != nullptr, WeakRef<Node>(item)};
        ToviSDKManager::showRewardVideo();
        return;
    }
    auto buy = BuyView::create();
    buy->addCoinNum(kUnlockPrice);
    // By the time yes is pressed the item may be gone, or open already (a video closed just
    // before the tap opens it 0.2 s later): then nothing is paid and nothing opens.
    const WeakRef<Node> weak(item);
    buy->setOnBought(
        [this, weak] {
            if (Node* bought = weak.get())
                unlock(bought);
        },
        [this, weak] { return getIsLocked(weak.get()); });
    ToviUiLayer::getInstance()->addChild(buy);
}

void ToviLockManager::unlock(Node* item) {
    if (auto* icon = dynamic_cast<LockableIcon*>(item))
        removeIconLock(icon);
    else
        removeNodeLock(item);
    ToviEffectLayer::getInstance()->addParticle("xiaoxing.plist", item);
    ToviSoundManager::getInstance()->onPlayEffect("lingling.mp3");
    ToviData::getInstance()->setOpenLock(nullptr);
    ToviLocalManager::getInstance()->onWriteLocal();
}

void ToviLockManager::onRewardVideoClose() {
    ToviUiLayer::getInstance()->removeChildByName(kVideoLoadingName, true);
    const std::optional<VideoItem> watched = std::exchange(videoItem_, std::nullopt);
    const bool gone = watched && !watched->node.get();
    if (!ToviData::getInstance()->getOpenLock() && !gone)
        return;
    if (!ToviData::getInstance()->getOpenLock()) {
        settleVideo(watched);
        return;
    }
    // The open lock is read again when the delay is over: the item that is waiting then opens.
    // The delay runs on the scene, not on the item, so that a screen change that takes the item
    // away in the meantime cannot lose what the video paid for.
    if (Scene* scene = Director::instance().getRunningScene())
        scene->runAction(
            seq(DelayTime::create(0.2), CallFunc::create([this, watched] { settleVideo(watched); })));
}

void ToviLockManager::settleVideo(const std::optional<VideoItem>& watched) {
    if (Node* item = ToviData::getInstance()->getOpenLock()) {
        unlock(item);
        changeLockIcon();
        return;
    }
    // An open lock cleared on purpose (a purchase opened its item) leaves a live item alone.
    if (!watched || watched->node.get())
        return;
    forget(watched->entry, watched->icon);
    ToviLocalManager::getInstance()->onWriteLocal();
    changeLockIcon();
}

void ToviLockManager::changeLockIcon() {
    // Badges keep the picture chosen when they were made; lists refresh theirs when they bind a row.
}
