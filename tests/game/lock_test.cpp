// The lock manager: the lock table, badges on list icons and plain nodes, and opening a locked
// item by a reward video.
#include "GameFixture.h"

#include "economy/LockView.h"
#include "economy/ToviLockManager.h"
#include "kit/ToviListIconView.h"
#include "shell/ToviReaderManager.h"
#include "shell/ToviUiLayer.h"
#include "state/ToviData.h"
#include "state/ToviSDKManager.h"

#include <engine/Sprite.h>

using namespace engine;

namespace {

// A list icon of that family and number, 100 x 80, without a picture.
RefPtr<ToviListIconView> listIcon(const std::string& name, int number) {
    auto icon = ToviListIconView::create();
    icon->setIconName(name);
    icon->setIconNum(number);
    // The badge is placed by the size of its item, so 100 x 80 is what gives the expected 50 and
    // 32 in the position test.
    icon->setContentSize({100, 80});
    return icon;
}

RefPtr<Node> toy(int tag) {
    auto node = Node::create();
    // Plain nodes are matched against the table by name and tag, where list icons use their icon
    // name and number.
    node->setName("wanju");
    node->setTag(tag);
    node->setContentSize({60, 50});
    return node;
}

std::string badgePicture(Node* item) {
    // The picture sits two levels down: the badge is a child of the item, and "lock" a child of
    // the badge. If either is absent the answer is an empty string, so a comparison fails without
    // a null access.
    Node* badge = item->getChildByName("lock_ad_buy");
    Node* lock = badge ? badge->getChildByName("lock") : nullptr;
    return lock ? lock->describeTexture() : "";
}

} // namespace

using Locks = GameFixture;

TEST_F(Locks, TheTableLocksEvenNumbersFromTwoUpToEachFamilysLimit) {
    // The table can be read before boot(); the game is started further down, ahead of the icons
    // and badges.
    const auto& list = ToviLockManager::getInstance()->getLockList();
    ASSERT_EQ(list.size(), 159u);
    EXPECT_EQ(list[0].name, "icon_prince_toufa");
    EXPECT_EQ(list[1].name, "icon_prince_toushi");
    EXPECT_EQ(list[2].name, "icon_prince_shouchi");
    // The order runs by number first and family second: three families come at the head, then
    // icon_prince_toufa returns with number 4. The two toys close the list at 157 and 158.
    EXPECT_EQ(list[3].name, "icon_prince_toufa");
    EXPECT_EQ(list[3].number, 4);
    EXPECT_EQ(list[157].name, "wanju");
    EXPECT_EQ(list[157].number, 2);
    EXPECT_EQ(list[158].number, 4);

    boot();
    struct Case {
        const char* name;
        int number;
        bool locked;
    };
    // The rows probe both ends of a family's range. For girl_toufa_icon 12 is locked and 14 is
    // not, odd numbers are free, and 0 is free although even. Names match by exact case, so
    // "maozi" 10 is locked and "Maozi" 10 is not.
    const Case cases[] = {
        {"girl_toufa_icon", 12, true},
        {"girl_toufa_icon", 0, false},
        {"girl_toufa_icon", 1, false},
        {"girl_toufa_icon", 11, false},
        {"girl_toufa_icon", 13, false},
        {"girl_toufa_icon", 14, false},
        {"dressup_yachixingzhuang_icon", 2, true},
        {"dressup_yachixingzhuang_icon", 4, true},
        {"dressup_yachixingzhuang_icon", 6, true},
        {"dressup_yachixingzhuang_icon", 8, true},
        {"dressup_yachixingzhuang_icon", 10, false},
        {"icon_prince_shouchi", 6, true},
        {"icon_prince_shouchi", 8, false},
        {"maozi", 10, true},
        {"Maozi", 10, false},
        {"wanju", 2, true},
        {"nothing_icon", 2, false},
    };
    for (const Case& c : cases) {
        // A new icon for each row keeps the flag and badge of one case from leaking into the next.
        auto icon = listIcon(c.name, c.number);
        ToviLockManager::getInstance()->addIconLock(icon.get());
        EXPECT_EQ(icon->getIsLock(), c.locked) << c.name << " " << c.number;
        EXPECT_EQ(icon->getChildByName("lock_ad_buy") != nullptr, c.locked) << c.name << " " << c.number;
    }
}

TEST_F(Locks, ABadgeSitsOnItsIconAtHalfWidthAndFourTenthsHeight) {
    boot();
    auto icon = listIcon("huawen_icon", 4);
    ToviLockManager::getInstance()->addIconLock(icon.get());
    Node* badge = icon->getChildByName("lock_ad_buy");
    ASSERT_NE(badge, nullptr);
    // Half of the width 100 is 50, and four tenths of the height 80 is 32.
    EXPECT_FLOAT_EQ(badge->getPositionX(), 50);
    EXPECT_FLOAT_EQ(badge->getPositionY(), 32);
    EXPECT_EQ(icon->getChildrenCount(), 1u);
}

TEST_F(Locks, ToysTwoAndFourAreLockedAndCarryABadgeLow) {
    boot();
    // 6 lies past the toys' limit of 4, and 0 is even but below the first locked number, so both
    // stay free.
    for (int tag : {2, 4, 6, 0}) {
        auto node = toy(tag);
        ToviLockManager::getInstance()->addNodeLock(node.get());
        const bool locked = tag == 2 || tag == 4;
        EXPECT_EQ(ToviLockManager::getInstance()->getNodeIsLock(node.get()), locked) << tag;
        Node* badge = node->getChildByName("lock_ad_buy");
        // An assertion, so that a wrong badge state ends the test before the position checks.
        ASSERT_EQ(badge != nullptr, locked) << tag;
        if (badge) {
            // On a 60 x 50 toy the badge is centred at 30 but sits at 10, a fifth of the height,
            // lower than the four tenths used on icons.
            EXPECT_FLOAT_EQ(badge->getPositionX(), 30);
            EXPECT_FLOAT_EQ(badge->getPositionY(), 10);
        }
    }
    // The whole name has to match: "wanju_ui" with the locked tag 2 is free, although it begins
    // with "wanju".
    auto other = toy(2);
    other->setName("wanju_ui");
    EXPECT_FALSE(ToviLockManager::getInstance()->getNodeIsLock(other.get()));
}

TEST_F(Locks, RemovingANodeLockOpensItForTheRestOfTheRun) {
    boot();
    auto node = toy(4);
    ToviLockManager::getInstance()->addNodeLock(node.get());
    // Removing the lock drops the table entry as well as the badge, which takes the list from 159
    // to 158.
    ToviLockManager::getInstance()->removeNodeLock(node.get());
    EXPECT_FALSE(ToviLockManager::getInstance()->getNodeIsLock(node.get()));
    EXPECT_EQ(node->getChildByName("lock_ad_buy"), nullptr);
    EXPECT_EQ(ToviLockManager::getInstance()->getLockList().size(), 158u);
    // The same toy built again (the screen entered anew) stays open; toy 2 is still locked.
    auto again = toy(4);
    ToviLockManager::getInstance()->addNodeLock(again.get());
    EXPECT_EQ(again->getChildByName("lock_ad_buy"), nullptr);
    // This toy never went through addNodeLock() and has no badge, so the answer comes from the
    // table and not from the node.
    EXPECT_TRUE(ToviLockManager::getInstance()->getNodeIsLock(toy(2).get()));
}

TEST_F(Locks, UnlockingAnIconClearsItsFlagEvenWhenItsEntryIsAlreadyGone) {
    boot();
    auto first = listIcon("xie_icon", 6);
    auto second = listIcon("xie_icon", 6);
    ToviLockManager::getInstance()->addIconLock(first.get());
    // Locking an icon does not use up its entry, so two icons of the same family and number can
    // both carry a badge.
    ToviLockManager::getInstance()->addIconLock(second.get());
    ToviLockManager::getInstance()->removeIconLock(first.get());
    EXPECT_FALSE(first->getIsLock());
    EXPECT_EQ(first->getChildByName("lock_ad_buy"), nullptr);
    // The entry left with the first icon. The second must still lose its flag and badge, and the
    // count stays at 158 because there is nothing more to take out.
    ToviLockManager::getInstance()->removeIconLock(second.get());
    EXPECT_FALSE(second->getIsLock());
    EXPECT_EQ(second->getChildByName("lock_ad_buy"), nullptr);
    EXPECT_EQ(ToviLockManager::getInstance()->getLockList().size(), 158u);
}

TEST_F(Locks, BadgesSwitchPictureOnlyWhenAskedTo) {
    boot();
    run("java onRewardVideoSuccess");
    auto icon = listIcon("yifu", 2);
    auto node = toy(2);
    ToviLockManager::getInstance()->addIconLock(icon.get());
    ToviLockManager::getInstance()->addNodeLock(node.get());
    // Both kinds of item start with the same picture, which gives the later checks a known
    // starting point.
    EXPECT_EQ(badgePicture(icon.get()), "lock_ad.png");
    EXPECT_EQ(badgePicture(node.get()), "lock_ad.png");

    ToviSDKManager::showRewardVideo();
    ToviLockManager::changeLockIcon();
    // changeLockIcon() alone does not repaint a badge that is already built.
    EXPECT_EQ(badgePicture(icon.get()), "lock_ad.png");
    // A list binding the icon into a row refreshes its badge; the node keeps its picture.
    static_cast<LockView*>(icon->getChildByName("lock_ad_buy"))->changeLockPng();
    EXPECT_EQ(badgePicture(icon.get()), "lock_coin.png");
    // One child means that the new picture took the place of the old one and was not laid over it.
    EXPECT_EQ(icon->getChildByName("lock_ad_buy")->getChildrenCount(), 1u);
    EXPECT_EQ(badgePicture(node.get()), "lock_ad.png");
}

TEST_F(Locks, OnTheTreatmentTraysToyShelfOnlyToysTwoAndFourAreLocked) {
    boot();
    // The tray is loaded from its real layout, so this checks the names and tags set there, which
    // the hand-made toys above cannot do.
    auto tray = ToviReaderManager::getNodeFromStudio("3_ui.csb", ALIGN_NONE, SCALE_NONE);
    Node* shelf = tray->getChildByName("wanju_ui");
    ASSERT_NE(shelf, nullptr);
    std::vector<int> locked;
    // Badges are added to the shelf's children and not to the shelf, so the list being walked does
    // not change.
    for (const auto& child : shelf->getChildren()) {
        ToviLockManager::getInstance()->addNodeLock(child.get());
        const bool isLocked = ToviLockManager::getInstance()->getNodeIsLock(child.get());
        EXPECT_EQ(child->getChildByName("lock_ad_buy") != nullptr, isLocked) << child->getName();
        if (isLocked)
            locked.push_back(child->getTag());
    }
    // Tags are gathered in child order and duplicates are kept, so a second toy tagged 2 would
    // give 2, 2, 4 and fail.
    EXPECT_EQ(locked, (std::vector<int>{2, 4}));
}
