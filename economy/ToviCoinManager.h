// ToviCoinManager: spending coins. onBuy() either refuses (not enough coins: the
// not-enough-coins dialog) or asks for confirmation; on yes it takes the coins, stores the
// new balance, and only then delivers the purchase through the pending call-back.
#pragma once

#include <functional>

class ToviCoinManager {
public:
    static ToviCoinManager* getInstance();

    // Replaces the call-back that delivers what the next confirmed purchase buys.
    void setOnBought(std::function<void()> onBought) { onBought_ = std::move(onBought); }
    bool hasOnBought() const { return static_cast<bool>(onBought_); }

    // Opens the confirmation when the balance covers the price, else the not-enough-coins dialog.
    void onBuy(int price);

private:
    ToviCoinManager() = default;
    // The confirmed purchase: coins taken and stored, then the item delivered.
    void onConfirm(int price);

    std::function<void()> onBought_;
};
