// ToviCoinManager: the balance check, the confirmation and the payment.
#include "economy/ToviCoinManager.h"

#include "economy/BuyConfimView.h"
#include "economy/BuyFailView.h"
#include "platform/GameSingletons.h"
#include "shell/ToviUiLayer.h"
#include "state/ToviData.h"
#include "state/ToviLocalManager.h"

ToviCoinManager* ToviCoinManager::getInstance() {
    static ToviCoinManager* instance = nullptr;
    return GameSingletons::get(instance, [] { return new ToviCoinManager(); });
}

void ToviCoinManager::onBuy(int price) {
    if (ToviData::getInstance()->getCoinNum() < price) {
        ToviUiLayer::getInstance()->addChild(BuyFailView::create());
        setOnBought(nullptr);
        return;
    }
    auto confirm = BuyConfimView::create();
    confirm->setOnConfirm([this, price] { onConfirm(price); });
    ToviUiLayer::getInstance()->addChild(confirm);
}

void ToviCoinManager::onConfirm(int price) {
    // Moved out first: the delivery may start another purchase that sets a new call-back.
    auto onBought = std::move(onBought_);
    auto isDeliverable = std::move(isDeliverable_);
    setOnBought(nullptr);
    // Nothing to deliver takes no coins: a second confirmation up for one purchase already
    // delivered, or an item gone while the confirmation was up (a second finger changed the
    // list behind it).
    if (!onBought || (isDeliverable && !isDeliverable()))
        return;
    ToviData::getInstance()->changeCoinNum(-price);
    // Stored before delivery: an interruption can lose the coins but never give the item free.
    ToviLocalManager::getInstance()->onWriteLocal();
    onBought();
}
