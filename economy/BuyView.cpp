// BuyView: price, balance, progress and the three buttons.
#include "economy/BuyView.h"

#include "economy/EconomyHooks.h"
#include "economy/ToviCoinManager.h"
#include "shell/ToviReaderManager.h"
#include "state/ToviData.h"

#include <engine/Label.h>
#include <engine/ProgressBar.h>

#include <string>

using namespace engine;

// Loads the purchase dialog, fills in its figures and acts on the button claimed at touch-down
// once the touch ends. addCoinNum looks up parts of the loaded layout, so it has to follow onRun
// for the figures to show.
void BuyView::onRun() {
    addGrayLayer();
    addUINode(ToviReaderManager::getNodeFromStudio680_1024("ministore/buy.csb", ALIGN_CENTER, SCALE_SMALL));
}

void BuyView::addCoinNum(int price) {
    setCoinNum(price);
    const int coins = ToviData::getInstance()->getCoinNum();
    // A part that is missing or of another type is skipped, and the rest are still filled in.
    if (auto* num = dynamic_cast<Label*>(getUIPart("buy/num")))
        num->setString(std::to_string(coins));
    if (auto* max = dynamic_cast<Label*>(getUIPart("buy/max")))
        max->setString(std::to_string(price));
    if (auto* bar = dynamic_cast<ProgressBar*>(getUIPart("buy/progress"))) {
        // A free item (price 0 or less) is fully paid for whatever the balance.
        const float percent =
            price > 0 ? static_cast<float>(static_cast<double>(coins) / price * 100.0) : 100.0f;
        // 30 coins towards a price of 120 give 25; 150 coins give 125, passed on unclamped.
        bar->setPercent(percent);
    }
}

bool BuyView::onTouchBegan(Touch* touch, Event*) {
    // Buttons are sought by path here, while onTouchEnded compares the bare node name.
    claimFirstHitButton(touch->getLocation(), {"buy/buy", "buy/minigame", "buy/close"});
    return true;
}

void BuyView::onTouchEnded(Touch*, Event*) {
    Node* click = getClickNode();
    if (!click)
        return;
    const std::string name = click->getName();
    // Keeps the dialog alive while the dialogs it opens are added.
    RefPtr<BuyView> self(this);
    if (name == "buy") {
        // The call-backs go in before onBuy, so they are in place when the purchase starts.
        ToviCoinManager::getInstance()->setOnBought(onBought_, isDeliverable_);
        ToviCoinManager::getInstance()->onBuy(coinNum_);
    } else if (name == "minigame") {
        economyHooks().openGameChooser();
    } else if (name != "close") {
        return;
    }
    removeFromParent();
}
