// LockView: the lock badge and its picture.
#include "economy/LockView.h"

#include "state/ToviSDKManager.h"

using namespace engine;

RefPtr<LockView> LockView::create() {
    return make<LockView>();
}

void LockView::addLockPng() {
    auto lock = Sprite::create(ToviSDKManager::isRewardVideoLoader() ? "lock_ad.png" : "lock_coin.png");
    lock->setName("lock");
    lock->setPosition(0, 0);
    addChild(lock);
    setName("lock_ad_buy");
}

void LockView::changeLockPng() {
    // Removal must come first: addLockPng() adds a sprite without checking for an old one, so
    // skipping this would stack two children named "lock".
    removeChildByName("lock", true);
    addLockPng();
}
