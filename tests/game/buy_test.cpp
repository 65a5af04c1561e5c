// Buying a locked item with coins: the offer, the balance check, the confirmation, and the
// order of payment and delivery. The dialogs are driven by taps, on a locked toy placed on the
// UI layer over the home screen.
#include "GameFixture.h"

#include "economy/ToviCoinManager.h"
#include "economy/ToviLockManager.h"
#include "state/ToviData.h"

#include <engine/SettingsStore.h>

using namespace engine;

// Drives a purchase from offer to delivery. onClickNodeLock puts up BuyView; its buy button leads
// to BuyConfimView when the balance covers the price of 10, otherwise to BuyFailView. Only "yes"
// takes coins and opens the item. The helpers compare the balance in memory with the stored one,
// as the two must agree after each purchase.
class Buy : public GameFixture {
protected:
    // The balance is seeded before boot so that the game starts with it. A failed ASSERT leaves
    // only this helper, not the calling test. The last line drops the start-up sounds, so tests
    // can compare effects from here on.
    void atHomeWithCoins(int coins) {
        options.storeSeeds = {{"coin", std::to_string(coins)}};
        boot();
        advance(4.0);
        ASSERT_EQ(state()["scene"], "HOME_SCENE");
        effects();
    }
    int coins() { return ToviData::getInstance()->getCoinNum(); }
    // The fallback of -1 keeps a balance that was never stored apart from a stored 0.
    int storedCoins() { return SettingsStore::instance().getInt("coin", -1); }
    bool locked(Node* toy) { return ToviLockManager::getInstance()->getNodeIsLock(toy); }
};

TEST_F(Buy, TheOfferShowsTheBalanceThePriceAndTheBarTowardThePrice) {
    struct Case {
        int coins;
        const char* num;
        float percent;
    };
    // The bar shows the balance as a share of the price, capped at full: 9 of 10 coins gives 90,
    // and 25 of 10 gives 100 rather than 250.
    for (const Case& c : {Case{9, "9", 90}, Case{25, "25", 100}, Case{0, "0", 0}}) {
        SCOPED_TRACE(c.coins);
        // Only the first case boots the game; later cases reuse it and just set the balance on the
        // next line.
        if (!host)
            atHomeWithCoins(c.coins);
        ToviData::getInstance()->setCoinNum(c.coins);
        ToviLockManager::getInstance()->onClickNodeLock(addLockedToy(2));
        EXPECT_EQ(dialogs(), (std::vector<std::string>{"BuyView"}));
        EXPECT_EQ(find("BuyView:buy/num")->describeText(), c.num);
        EXPECT_EQ(find("BuyView:buy/max")->describeText(), "10");
        EXPECT_FLOAT_EQ(find("BuyView:buy/progress")->describePercent(), c.percent);
        tap("@BuyView:buy/close");
        EXPECT_TRUE(dialogs().empty());
    }
}

TEST_F(Buy, NineCoinsAreNotEnoughAndStayNine) {
    atHomeWithCoins(9);
    Node* toy = addLockedToy(2);
    ToviLockManager::getInstance()->onClickNodeLock(toy);
    tap("@BuyView:buy/buy");
    EXPECT_EQ(dialogs(), (std::vector<std::string>{"BuyFailView"}));
    // A refused purchase must not stay pending, or the next confirmed one could deliver this item.
    EXPECT_FALSE(ToviCoinManager::getInstance()->hasOnBought());
    tap("@BuyFailView:close");
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(coins(), 9);
    EXPECT_TRUE(locked(toy));
    // The dialogs' buttons make no sound of their own, so an empty list means the delivery sound
    // did not play.
    EXPECT_TRUE(effects().empty());
}

TEST_F(Buy, YesTakesThePriceStoresTheBalanceAndOpensTheItem) {
    struct Case {
        int coins;
        int left;
    };
    // The first case has exactly the price, which must be enough and leave 0.
    for (const Case& c : {Case{10, 0}, Case{25, 15}}) {
        SCOPED_TRACE(c.coins);
        if (!host)
            atHomeWithCoins(c.coins);
        ToviData::getInstance()->setCoinNum(c.coins);
        // The first case has already opened toy 2, so the second needs one that is still locked.
        Node* toy = addLockedToy(c.coins == 10 ? 2 : 4);
        ToviLockManager::getInstance()->onClickNodeLock(toy);
        tap("@BuyView:buy/buy");
        EXPECT_EQ(dialogs(), (std::vector<std::string>{"BuyConfimView"}));
        tap("@BuyConfimView:yes");
        EXPECT_TRUE(dialogs().empty());
        EXPECT_EQ(coins(), c.left);
        EXPECT_EQ(storedCoins(), c.left);
        EXPECT_FALSE(locked(toy));
        // The lock mark on the node has to go as well as the lock state.
        EXPECT_EQ(toy->getChildByName("lock_ad_buy"), nullptr);
        EXPECT_EQ(effects(), (std::vector<std::string>{"lingling.mp3"}));
    }
}

TEST_F(Buy, TheBalanceIsStoredBeforeThePurchaseIsDelivered) {
    atHomeWithCoins(30);
    int storedAtDelivery = -1;
    // The callback notes what the store holds at the moment of delivery. The result is 20 if
    // payment was stored first, 30 if it was stored too late, and -1 if the callback never ran.
    ToviCoinManager::getInstance()->setOnBought([&] { storedAtDelivery = storedCoins(); });
    ToviCoinManager::getInstance()->onBuy(10);
    tap("@BuyConfimView:yes");
    EXPECT_EQ(storedAtDelivery, 20);
    EXPECT_FALSE(ToviCoinManager::getInstance()->hasOnBought());
}

TEST_F(Buy, NoThenAnotherItemDeliversOnlyTheSecond) {
    atHomeWithCoins(30);
    Node* first = addLockedToy(2);
    Node* second = addLockedToy(4);
    ToviLockManager::getInstance()->onClickNodeLock(first);
    tap("@BuyView:buy/buy");
    tap("@BuyConfimView:no");
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(coins(), 30);
    EXPECT_TRUE(locked(first));

    ToviLockManager::getInstance()->onClickNodeLock(second);
    tap("@BuyView:buy/buy");
    tap("@BuyConfimView:yes");
    // One price is taken, 30 - 10 = 20, although two purchases were begun. If "no" left the first
    // one pending, the first toy could open here instead.
    EXPECT_EQ(coins(), 20);
    EXPECT_TRUE(locked(first));
    EXPECT_FALSE(locked(second));
}

TEST_F(Buy, ADialogTakesEveryTouchButOnlyItsButtonsAct) {
    atHomeWithCoins(30);
    Node* toy = addLockedToy(2);
    ToviLockManager::getInstance()->onClickNodeLock(toy);
    // The home screen's start button beneath, and the panel away from the buttons.
    tap("@ui:start");
    // This picture belongs to the dialog but is not a button, so the tap must neither act nor
    // close the dialog.
    tap("@BuyView:buy/baoxiang");
    // Time passes so that a scene change begun by the start button beneath would have shown by
    // now.
    advance(1.5);
    EXPECT_EQ(state()["scene"], "HOME_SCENE");
    EXPECT_EQ(dialogs(), (std::vector<std::string>{"BuyView"}));
    tap("@BuyView:buy/buy");
    tap("@BuyConfimView:baoxiang");
    EXPECT_EQ(dialogs(), (std::vector<std::string>{"BuyConfimView"}));
    EXPECT_EQ(coins(), 30);
}

TEST_F(Buy, ATouchThatLeavesItsButtonStillActsOnRelease) {
    // A dialog acts on the button the touch began on, wherever it ends.
    atHomeWithCoins(30);
    ToviLockManager::getInstance()->onClickNodeLock(addLockedToy(2));
    run("down @BuyView:buy/close\nup 5,5");
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(Buy, AnItemGoneBeforeYesOpensNothingAndCostsNothing) {
    atHomeWithCoins(30);
    Node* toy = addLockedToy(2);
    ToviLockManager::getInstance()->onClickNodeLock(toy);
    tap("@BuyView:buy/buy");
    // The toy leaves the scene while its purchase is still pending, so "yes" has to find out that
    // the item is gone before it takes any coins.
    toy->removeFromParent();
    tap("@BuyConfimView:yes");
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(coins(), 30);
    EXPECT_EQ(storedCoins(), 30);
    EXPECT_FALSE(ToviCoinManager::getInstance()->hasOnBought());
    EXPECT_TRUE(effects().empty());
    // A new toy with the same number is still locked, so nothing was unlocked for that number
    // behind the missing node either.
    EXPECT_TRUE(ToviLockManager::getInstance()->getNodeIsLock(addLockedToy(2)));
}

// Two buy dialogs can be up at once (one finger taps a locked item while another, already
// down on a second one, is lifted); buying from both puts up two confirmations for one
// pending purchase. The second yes finds nothing to deliver and takes nothing.
TEST_F(Buy, AConfirmationWithNothingLeftToDeliverTakesNoCoins) {
    atHomeWithCoins(30);
    Node* first = addLockedToy(2);
    Node* second = addLockedToy(4);
    ToviLockManager::getInstance()->onClickNodeLock(first);
    ToviLockManager::getInstance()->onClickNodeLock(second);
    tap("@BuyView:buy/buy");
    // The same path serves twice: the first tap replaces one offer with its confirmation, so the
    // second tap reaches the offer that is left.
    tap("@BuyView:buy/buy");
    ASSERT_EQ(dialogs(), (std::vector<std::string>{"BuyConfimView", "BuyConfimView"}));
    tap("@BuyConfimView:yes");
    EXPECT_EQ(coins(), 20);
    // The sum counts locked toys. Exactly one has been opened, and the test leaves open which of
    // the two it is.
    EXPECT_EQ(locked(first) + locked(second), 1);
    tap("@BuyConfimView:yes");
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(coins(), 20);
    EXPECT_EQ(storedCoins(), 20);
    EXPECT_EQ(locked(first) + locked(second), 1);
}
