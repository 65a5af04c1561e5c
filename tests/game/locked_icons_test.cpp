// Locked icons of an icon list, played through: the icons carry the lock table's family names
// and their numbers in the list, get their badges when their pictures are set, and are opened
// by coins or by a reward video through the real dialogs. The panel is the icon list tests'
// own (tests/game/data/kit_test), laid on the main layer like a screen's list.
#include "GameFixture.h"
#include "TestIconList.h"

#include "economy/ToviLockManager.h"
#include "rewards/TrophyManager.h"
#include "shell/ToviMainLayer.h"
#include "shell/ToviScreenManager.h"
#include "state/ToviData.h"
#include "steps/dress/DressListView.h"
#include "steps/dress/DressToolView.h"
#include "steps/dress/DressView.h"

#include <engine/FileUtils.h>
#include <engine/SettingsStore.h>

#include <cstdlib>

#include <algorithm>
#include <iostream>
#include <sstream>

using engine::Node;
using engine::RefPtr;
using engine::Vec2;

namespace {

std::string badgePicture(const Node* icon) {
    const Node* badge = icon->getChildByName("lock_ad_buy");
    const Node* lock = badge ? badge->getChildByName("lock") : nullptr;
    return lock ? lock->describeTexture() : "";
}

} // namespace

class LockedIcons : public GameFixture {
protected:
    void atHomeWithCoins(int coins) {
        options.storeSeeds = {{"coin", std::to_string(coins)}};
        atHome();
    }
    void atHome() {
        boot();
        advance(4.0);
        ASSERT_EQ(state()["scene"], "HOME_SCENE");
        engine::FileUtils::instance().addSearchPath(TOVI_SOURCE_DIR "/tests/game/data");
        state();
        effects();
    }
    // A vertical list of the family's icons with these numbers, the way a step fills one: name
    // and number first, then the picture, which registers the icon with the lock manager.
    TestList* showList(const std::string& family, const std::vector<int>& numbers) {
        auto made = TestList::create();
        made->addIconView(makeIcons(*made, family, numbers), LIST_VERTICAL);
        made->setIsDroped(true);
        ToviMainLayer::getInstance()->addChild(made);
        list = made;
        advance(0.1);
        return made.get();
    }
    static std::vector<RefPtr<ToviListIconView>> makeIcons(TestList& owner, const std::string& family,
                                                           const std::vector<int>& numbers) {
        std::vector<RefPtr<ToviListIconView>> icons;
        for (int number : numbers) {
            auto icon = TestIcon::create();
            icon->setIconName(family);
            icon->setIconNum(number);
            icon->setListView(&owner);
            icon->addFile("4/ui/yachixingzhuang_ui" + std::to_string(number % 7) + ".png", nullptr);
            icons.push_back(icon);
        }
        return icons;
    }
    ToviListIconView* icon(size_t i) const { return list->getIcons().at(i).get(); }
    std::string at(size_t i) const {
        const Node* node = icon(i);
        const Vec2 p = node->getParent()->convertToWorldSpace(node->getPosition());
        std::ostringstream out;
        out << p.x << "," << p.y;
        return out.str();
    }
    bool open(size_t i) const { return !icon(i)->getIsLock() && !icon(i)->getChildByName("lock_ad_buy"); }
    int coins() { return ToviData::getInstance()->getCoinNum(); }
    // Taps icon i, buy and yes.
    void buyIcon(size_t i) {
        tap(at(i));
        tap("@BuyView:buy/buy");
        tap("@BuyConfimView:yes");
    }

    RefPtr<TestList> list;
};

TEST_F(LockedIcons, TheTableLocksEverySecondIconFromTheThirdUpToTheFamilysLimit) {
    atHomeWithCoins(0);
    struct Case {
        const char* family;
        int count;
        std::vector<int> locked;
    };
    for (const Case& c :
         {Case{"girl_toufa_icon", 14, {2, 4, 6, 8, 10, 12}},
          Case{"dressup_yachixingzhuang_icon", 11, {2, 4, 6, 8}}, Case{"Girl_toufa_icon", 4, {}}}) {
        SCOPED_TRACE(c.family);
        std::vector<int> numbers(c.count);
        for (int i = 0; i < c.count; ++i)
            numbers[i] = i;
        showList(c.family, numbers);
        std::vector<int> locked;
        for (int i = 0; i < c.count; ++i) {
            SCOPED_TRACE(i);
            ToviListIconView* each = icon(i);
            Node* badge = each->getChildByName("lock_ad_buy");
            ASSERT_EQ(badge != nullptr, each->getIsLock());
            if (!badge)
                continue;
            locked.push_back(i);
            const engine::Size size = each->getContentSize();
            EXPECT_FLOAT_EQ(badge->getPositionX(), size.width * 0.5f);
            EXPECT_FLOAT_EQ(badge->getPositionY(), size.height * 0.4f);
            EXPECT_EQ(badgePicture(each), "lock_coin.png") << "no video is ready";
        }
        EXPECT_EQ(locked, c.locked);
        list->removeFromParent();
    }
}

TEST_F(LockedIcons, ALockedIconIsNeitherPulledOutNorChosenAndItsTapOffersItForTenCoins) {
    atHomeWithCoins(9);
    showList("girl_toufa_icon", {11, 12, 13});
    ASSERT_FALSE(icon(0)->getIsLock());
    ASSERT_TRUE(icon(1)->getIsLock());
    ASSERT_FALSE(icon(2)->getIsLock());

    run("down " + at(1));
    for (int dx = 20; dx <= 100; dx += 20)
        run("move " + at(1) + "+-" + std::to_string(dx) + ",0");
    EXPECT_EQ(find("effect:drop_view"), nullptr) << "a locked icon is not pulled out";
    EXPECT_TRUE(icon(1)->isVisible());
    run("up " + at(1) + "+-100,0");
    EXPECT_TRUE(dialogs().empty());

    tap(at(1));
    EXPECT_TRUE(list->chosen.empty());
    EXPECT_EQ(dialogs(), (std::vector<std::string>{"BuyView"}));
    EXPECT_EQ(find("BuyView:buy/num")->describeText(), "9");
    EXPECT_EQ(find("BuyView:buy/max")->describeText(), "10");
    EXPECT_FLOAT_EQ(find("BuyView:buy/progress")->describePercent(), 90);
    tap("@BuyView:buy/close");
    EXPECT_TRUE(dialogs().empty());

    // The icons beside it are chosen as usual.
    tap(at(0));
    tap(at(2));
    EXPECT_EQ(list->chosen, (std::vector<int>{11, 13}));
}

TEST_F(LockedIcons, CoinsOpenALockedIconOnlyWhenTheBalanceCoversThePrice) {
    atHomeWithCoins(0);
    showList("girl_toufa_icon", {2, 4, 6});
    struct Case {
        int coins;
        float bar;
        size_t index;
        bool bought;
        int left;
    };
    for (const Case& c : {Case{9, 90, 0, false, 9}, Case{10, 100, 0, true, 0}, Case{25, 100, 1, true, 15}}) {
        SCOPED_TRACE(c.coins);
        ToviData::getInstance()->setCoinNum(c.coins);
        tap(at(c.index));
        EXPECT_EQ(find("BuyView:buy/num")->describeText(), std::to_string(c.coins));
        EXPECT_EQ(find("BuyView:buy/max")->describeText(), "10");
        EXPECT_FLOAT_EQ(find("BuyView:buy/progress")->describePercent(), c.bar);
        tap("@BuyView:buy/buy");
        if (c.bought) {
            ASSERT_EQ(dialogs(), (std::vector<std::string>{"BuyConfimView"}));
            tap("@BuyConfimView:yes");
            EXPECT_EQ(effects(), (std::vector<std::string>{"lingling.mp3"}));
            EXPECT_EQ(engine::SettingsStore::instance().getInt("coin", -1), c.left);
        } else {
            ASSERT_EQ(dialogs(), (std::vector<std::string>{"BuyFailView"}));
            tap("@BuyFailView:close");
        }
        EXPECT_TRUE(dialogs().empty());
        EXPECT_EQ(coins(), c.left);
        EXPECT_EQ(open(c.index), c.bought);
    }
    EXPECT_FALSE(open(2));
    EXPECT_EQ(ToviLockManager::getInstance()->getLockList().size(), 157u);
    // An opened icon is chosen by a tap, and can be pulled out.
    tap(at(1));
    EXPECT_EQ(list->chosen, (std::vector<int>{4}));
    run("down " + at(0) + "\nmove " + at(0) + "+-40,0\nmove " + at(0) + "+-80,0");
    EXPECT_NE(find("effect:drop_view"), nullptr);
    run("up " + at(0) + "+-80,0");
    EXPECT_EQ(list->chosen, (std::vector<int>{4, 2}));
}

TEST_F(LockedIcons, ASecondPictureOnALockedIconKeepsOneBadgeWhichOpeningRemoves) {
    atHomeWithCoins(10);
    showList("girl_toufa_icon", {2});
    icon(0)->addFile("4/ui/yachixingzhuang_ui1.png", nullptr);
    int badges = 0;
    for (const auto& child : icon(0)->getChildren())
        badges += child->getName() == "lock_ad_buy";
    EXPECT_EQ(badges, 1);
    buyIcon(0);
    EXPECT_EQ(coins(), 0);
    EXPECT_TRUE(open(0));
}

TEST_F(LockedIcons, AnIconGoneByTheTimeOfYesTakesNoCoins) {
    atHomeWithCoins(30);
    showList("girl_toufa_icon", {2, 3});
    engine::WeakRef<Node> offered(icon(0));
    tap(at(0));
    tap("@BuyView:buy/buy");
    // The step fills its strip anew, as when another tool of its box is chosen.
    list->addIconView(makeIcons(*list, "girl_toufa_icon", {2, 3}), LIST_VERTICAL);
    advance(0.1);
    ASSERT_EQ(offered.get(), nullptr);
    tap("@BuyConfimView:yes");
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(coins(), 30);
    EXPECT_EQ(engine::SettingsStore::instance().getInt("coin", -1), 30);
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(ToviLockManager::getInstance()->getLockList().size(), 159u);

    // The next purchase is paid and delivered as usual.
    buyIcon(0);
    EXPECT_EQ(coins(), 20);
    EXPECT_TRUE(open(0));
}

// On the dress-up screen one finger holds the colour pen while another taps a locked shape
// and buys it; pulling the pen out then replaces the shape list by the colour list, so the
// shape bought is gone when "yes" is pressed.
TEST_F(LockedIcons, TwoFingersCanReplaceTheListBehindTheConfirmationAndTheCoinsStay) {
    atHomeWithCoins(30);
    ToviScreenManager::getInstance()->changeScene(DRESS_SCENE, true);
    advance(1.3);
    // The dress-up screen earns a trophy; a pending trophy would hold up every change.
    TrophyManager::getInstance()->setNewOpenTrophy(0);
    auto* dress = dynamic_cast<DressView*>(ToviMainLayer::getInstance()->getUINode());
    DressToolView* tools = DressToolView::DressToolViewInstance.get();
    ASSERT_TRUE(dress && tools);
    tap(point(worldOf(tools->getTool("yachi_"))));
    advance(0.6);
    ASSERT_EQ(dress->getCurrentList(), DRESS_LIST_YACHI);
    // Shape 2 scrolled to the top of the strip.
    DressListView* shapes = dress->getListView();
    engine::TableView* table = shapes->getTable();
    table->setContentOffset({0, std::min(table->maxContainerOffset().y,
                                         table->minContainerOffset().y + shapes->getIconSize(0).height * 2)});
    advance(0.05);
    ToviListIconView* shape = shapes->getIcons().at(2).get();
    ASSERT_TRUE(shape->getIsLock());
    engine::WeakRef<Node> offered(shape);

    const Vec2 pen = worldOf(tools->getTool("yanse_"));
    run("down " + point(pen) + " 1");
    tap(point(worldOf(shape)));
    tap("@BuyView:buy/buy");
    ASSERT_EQ(dialogs(), (std::vector<std::string>{"BuyConfimView"}));
    const float pull = 70 * ToviScreenManager::getScreenSmallScale();
    for (int i = 1; i <= 4; ++i)
        run("move " + point(pen + Vec2{0, pull * static_cast<float>(i) / 4}) + " 1");
    ASSERT_EQ(dress->getCurrentList(), DRESS_LIST_YANSE);
    ASSERT_EQ(offered.get(), nullptr);

    tap("@BuyConfimView:yes");
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(coins(), 30);
    EXPECT_EQ(engine::SettingsStore::instance().getInt("coin", -1), 30);
    run("up 500,500 1");
    advance(0.5);
    tap(point(worldOf(tools->getTool("yachi_"))));
    advance(0.6);
    EXPECT_TRUE(dress->getListView()->getIcons().at(2)->getIsLock());
}

TEST_F(LockedIcons, NoThenBuyingAnotherIconDeliversOnlyTheSecond) {
    atHomeWithCoins(30);
    showList("girl_toufa_icon", {2, 3, 4});
    tap(at(0));
    tap("@BuyView:buy/buy");
    tap("@BuyConfimView:no");
    EXPECT_EQ(coins(), 30);
    tap(at(2));
    tap("@BuyView:buy/buy");
    tap("@BuyConfimView:yes");
    EXPECT_EQ(coins(), 20);
    EXPECT_FALSE(open(0));
    EXPECT_TRUE(open(2));
}

TEST_F(LockedIcons, TheMinigameButtonsOfTheOfferAndOfTheEmptyPurseOpenTheChooser) {
    atHomeWithCoins(3);
    showList("girl_toufa_icon", {2});
    tap(at(0));
    tap("@BuyView:buy/minigame");
    EXPECT_EQ(dialogs(), (std::vector<std::string>{"SelectGameView"}));
    tap("@SelectGameView:close");

    tap(at(0));
    tap("@BuyView:buy/buy");
    tap("@BuyFailView:minigame");
    EXPECT_EQ(dialogs(), (std::vector<std::string>{"SelectGameView"}));
    tap("@SelectGameView:dadishu");
    EXPECT_EQ(state()["minigame"], "DaDiShuView");
    EXPECT_EQ(coins(), 3);
    EXPECT_FALSE(open(0));
}

TEST_F(LockedIcons, AVideoOpensTheTappedIconAndTheNextTapOffersCoins) {
    atHomeWithCoins(30);
    run("java onRewardVideoSuccess");
    showList("girl_toufa_icon", {2, 3, 4, 5, 6});
    EXPECT_EQ(badgePicture(icon(0)), "lock_ad.png");
    EXPECT_EQ(badgePicture(icon(2)), "lock_ad.png");
    EXPECT_EQ(badgePicture(icon(4)), "lock_ad.png");
    ASSERT_EQ(icon(4)->getParent(), nullptr) << "the last row is out of view";

    tap(at(0));
    auto s = state();
    EXPECT_EQ(dialogs(), (std::vector<std::string>{"VideoLoadingView"}));
    EXPECT_TRUE(has(s["java"], "showRewardVideoJNI"));
    EXPECT_EQ(ToviData::getInstance()->getOpenLock(), icon(0));
    // While the video plays, the list takes no taps.
    tap(at(1));
    EXPECT_TRUE(list->chosen.empty());

    run("java onRewardVideoClose");
    EXPECT_TRUE(dialogs().empty());
    EXPECT_FALSE(open(0));
    advance(0.25);
    EXPECT_TRUE(open(0));
    EXPECT_EQ(ToviData::getInstance()->getOpenLock(), nullptr);
    EXPECT_EQ(ToviLockManager::getInstance()->getLockList().size(), 158u);
    EXPECT_EQ(coins(), 30);

    // The video is used up: the other badge switches when its row is bound again, and its tap
    // offers the coins.
    EXPECT_EQ(badgePicture(icon(2)), "lock_ad.png");
    list->getTable()->reloadData();
    EXPECT_EQ(badgePicture(icon(2)), "lock_coin.png");
    EXPECT_EQ(icon(2)->getChildByName("lock_ad_buy")->getChildrenCount(), 1u);
    tap(at(2));
    EXPECT_EQ(dialogs(), (std::vector<std::string>{"BuyView"}));
    tap("@BuyView:buy/close");
    tap(at(0));
    EXPECT_EQ(list->chosen, (std::vector<int>{2}));

    // A row scrolled into view is bound then: its badge shows the coin.
    drag("850,150", "850,450", 10, 0.3);
    advance(1.0);
    ASSERT_NE(icon(4)->getParent(), nullptr);
    EXPECT_EQ(badgePicture(icon(4)), "lock_coin.png");
}

// The cover goes at the close report and the icon opens a fifth of a second later: a tap in
// between finds it still locked and offers it for coins. Bought after the video has opened
// it, it costs nothing.
TEST_F(LockedIcons, AnIconTheVideoOpensWhileItsOfferIsUpCostsNoCoins) {
    atHomeWithCoins(30);
    run("java onRewardVideoSuccess");
    showList("girl_toufa_icon", {2});
    tap(at(0));
    run("java onRewardVideoClose");
    tap(at(0));
    ASSERT_EQ(dialogs(), (std::vector<std::string>{"BuyView"}));
    advance(0.3);
    ASSERT_TRUE(open(0));
    effects();
    tap("@BuyView:buy/buy");
    tap("@BuyConfimView:yes");
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(coins(), 30);
    EXPECT_EQ(engine::SettingsStore::instance().getInt("coin", -1), 30);
    EXPECT_TRUE(effects().empty());
}

TEST_F(LockedIcons, AVideoClosedWithNoIconWaitingOpensNothing) {
    atHomeWithCoins(0);
    run("java onRewardVideoSuccess");
    showList("girl_toufa_icon", {2, 4});
    run("java onRewardVideoClose");
    advance(0.3);
    EXPECT_FALSE(open(0));
    EXPECT_FALSE(open(1));
    EXPECT_TRUE(effects().empty());
    tap(at(1));
    EXPECT_EQ(dialogs(), (std::vector<std::string>{"VideoLoadingView"})) << "the ready video is still there";
}

// The first run (a process of its own) buys icon 12 and opens icon 10 by a video, leaves the
// screen and comes back; the restart with the same data finds both locked again and the coins
// still spent.
TEST_F(LockedIcons, AnUnlockLastsAcrossScreensButNotARestartWhileTheCoinsStaySpent) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const auto firstRun = [this] {
        auto fail = [](const std::string& why) {
            std::cerr << why << std::endl;
            std::_Exit(1);
        };
        atHomeWithCoins(25);
        showList("girl_toufa_icon", {10, 11, 12});
        buyIcon(2);
        if (!open(2) || coins() != 15)
            fail("the purchase did not open the icon for 10 coins");
        run("java onRewardVideoSuccess");
        tap(at(0));
        run("java onRewardVideoClose");
        advance(0.3);
        if (!open(0) || coins() != 15)
            fail("the video did not open the icon for nothing");
        ToviScreenManager::getInstance()->changeScene(MAP_SCENE, true);
        advance(1.5);
        if (list->getParent())
            fail("the list outlived its screen");
        ToviScreenManager::getInstance()->changeScene(HOME_SCENE, true);
        advance(1.5);
        showList("girl_toufa_icon", {10, 11, 12});
        if (!open(0) || !open(2))
            fail("an icon is locked again on the screen's return");
        tap(at(2));
        tap(at(0));
        if (list->chosen != std::vector<int>{12, 10})
            fail("the opened icons are not chosen by a tap");
        std::_Exit(0);
    };
    EXPECT_EXIT(firstRun(), testing::ExitedWithCode(0), "");
    options.storeSeeds.clear();

    atHome();
    EXPECT_EQ(coins(), 15);
    showList("girl_toufa_icon", {10, 11, 12});
    EXPECT_FALSE(open(0));
    EXPECT_FALSE(open(2));
    EXPECT_EQ(ToviLockManager::getInstance()->getLockList().size(), 159u);
}
