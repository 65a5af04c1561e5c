// ToviCoinManager: spending coins. onBuy() either refuses (not enough coins: the
// not-enough-coins dialog) or asks for confirmation; on yes it takes the coins, stores the
// new balance, and only then delivers the purchase through the pending call-back. A purchase
// that can no longer be delivered when yes is pressed takes no coins.
#pragma once

#include <functional>

class ToviCoinManager {
public:
    static ToviCoinManager* getInstance();

    // Replaces the pending purchase: `onBought` delivers what the next confirmed purchase buys;
    // `isDeliverable`, when given, tells at the yes whether it still can (its item may be gone).
    void setOnBought(std::function<void()> onBought, std::function<bool()> isDeliverable = {}) {
        onBought_ = std::move(onBought);
        isDeliverable_ = std::move(isDeliverable);
    }
    bool hasOnBought() const { return static_cast<bool>(onBought_); }

    // Opens the confirmation when the balance covers the price, else the not-enough-coins dialog.
    void onBuy(int price);

private:
    ToviCoinManager() = default;
    // The confirmed purchase: coins taken and stored, then the item delivered.
    void onConfirm(int price);

    std::function<void()> onBought_;
    std::function<bool()> isDeliverable_;
};
