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

#include <algorithm>
#include <initializer_list>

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
    const std::string name = icon->getIconName();
    const int number = icon->getIconNum();
    auto it = std::find_if(locks_.begin(), locks_.end(),
                           [&](const LOCK_TYPE& l) { return matches(l, name, number); });
    if (it != locks_.end())
        locks_.erase(it);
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
    std::erase_if(locks_, [&](const LOCK_TYPE& l) { return matches(l, node->getName(), node->getTag()); });
    for (auto n = before - locks_.size(); n > 0; --n)
        node->removeChildByName(kBadgeName, true);
}

void ToviLockManager::onClickNodeLock(Node* node) {
    onClickLock(node);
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
    Node* waiting = ToviData::getInstance()->getOpenLock();
    if (!waiting)
        return;
    // The open lock is read again when the delay is over: the item that is waiting then opens.
    waiting->runAction(seq(DelayTime::create(0.2), CallFunc::create([this] {
                               Node* item = ToviData::getInstance()->getOpenLock();
                               if (!item)
                                   return;
                               unlock(item);
                               changeLockIcon();
                           })));
}

void ToviLockManager::changeLockIcon() {
    // Badges keep the picture chosen when they were made; lists refresh theirs when they bind a row.
}
