// BuyView: the offer of a locked item for coins: the price, the coins owned and a bar
// toward the price, with the buttons "buy" (hands the on-bought call-back and the price to
// ToviCoinManager), "minigame" (the mini-game chooser) and "close". Modal: its
// fixed-priority listener (-3) claims every touch while it is up.
#pragma once

#include "shell/ToviBaseView.h"

#include <functional>

class BuyView : public ToviUIView {
public:
    static engine::RefPtr<BuyView> create() { return createView<BuyView>(); }
    std::string className() const override { return "BuyView"; }
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Sets the price and shows it beside the balance and the bar toward it.
    void addCoinNum(int price);
    int getCoinNum() const { return coinNum_; }
    void setCoinNum(int price) { coinNum_ = price; }
    // What buying delivers, and whether it still can (see ToviCoinManager::setOnBought).
    void setOnBought(std::function<void()> onBought, std::function<bool()> isDeliverable = {}) {
        onBought_ = std::move(onBought);
        isDeliverable_ = std::move(isDeliverable);
    }

private:
    int coinNum_ = 0;
    std::function<void()> onBought_;
    std::function<bool()> isDeliverable_;
};
