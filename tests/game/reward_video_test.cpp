// The reward-video unlock: the cover that takes every touch while the video plays, its
// removal on the close report, and the waiting item opening 0.2 s later.
#include "GameFixture.h"

#include "economy/ToviLockManager.h"
#include "kit/ToviListIconView.h"
#include "rewards/TrophyManager.h"
#include "shell/ToviScreenManager.h"
#include "shell/ToviUiLayer.h"
#include "state/ToviData.h"
#include "state/ToviSDKManager.h"

using namespace engine;

// The tests drive the video from the Java side: onRewardVideoSuccess reports a video ready, a
// click on a locked item starts it, and onRewardVideoClose ends it. In between, the item waits in
// ToviData's open lock.
class RewardVideo : public GameFixture {
protected:
    void atHome() {
        boot();
        advance(4.0);
        ASSERT_EQ(state()["scene"], "HOME_SCENE");
        // The results are thrown away on purpose: reading them clears the lists gathered during
        // the boot, so each test sees only its own calls and sounds.
        state();
        effects();
    }
    ToviLockManager* locks() { return ToviLockManager::getInstance(); }
};

TEST_F(RewardVideo, AReadyVideoPlaysBehindACoverThatTakesEveryTouch) {
    atHome();
    Node* toy = addLockedToy(2, {100, 100});
    run("java onRewardVideoSuccess");
    locks()->onClickNodeLock(toy);
    auto s = state();
    EXPECT_TRUE(has(s["dialogs"], "VideoLoadingView"));
    EXPECT_FALSE(has(s["dialogs"], "BuyView"));
    EXPECT_TRUE(has(s["java"], "showRewardVideoJNI"));
    // Starting a video uses up the ready one, so a second video in the same test needs another
    // success report.
    EXPECT_FALSE(s["reward_video_ready"].get<bool>());
    EXPECT_EQ(ToviData::getInstance()->getOpenLock(), toy);
    ASSERT_NE(ToviUiLayer::getInstance()->getChildByName("video_loading"), nullptr);

    // The start button beneath does not react.
    run("tap @ui:start");
    // When the cover is gone, 0.2 s is enough for this same tap to reach the map, so 1.5 s leaves
    // ample time for a touch that slipped through to show.
    advance(1.5);
    EXPECT_EQ(state()["scene"], "HOME_SCENE");
    EXPECT_TRUE(effects().empty());
    EXPECT_TRUE(locks()->getNodeIsLock(toy));
}

TEST_F(RewardVideo, TheCloseReportRemovesTheCoverAndOpensTheItemAfterAFifthOfASecond) {
    atHome();
    Node* toy = addLockedToy(4, {100, 100});
    run("java onRewardVideoSuccess");
    locks()->onClickNodeLock(toy);
    run("java onRewardVideoClose");
    EXPECT_EQ(ToviUiLayer::getInstance()->getChildByName("video_loading"), nullptr);
    // The checks at 0.15 s and 0.25 s lie on either side of the 0.2 s delay. The cover does not
    // wait for it and is gone with the report itself.
    advance(0.15);
    EXPECT_TRUE(locks()->getNodeIsLock(toy));
    EXPECT_NE(toy->getChildByName("lock_ad_buy"), nullptr);
    advance(0.1);
    EXPECT_FALSE(locks()->getNodeIsLock(toy));
    EXPECT_EQ(toy->getChildByName("lock_ad_buy"), nullptr);
    EXPECT_EQ(effects(), (std::vector<std::string>{"lingling.mp3"}));
    EXPECT_EQ(ToviData::getInstance()->getOpenLock(), nullptr);
    // Touches reach the screen again.
    run("tap @ui:start");
    advance(0.2);
    EXPECT_EQ(state()["scene"], "MAP_SCENE");
}

TEST_F(RewardVideo, AnIconOpenedByAVideoLosesItsLockFlag) {
    atHome();
    auto icon = ToviListIconView::create();
    icon->setIconName("girl_xie_icon");
    icon->setIconNum(8);
    icon->setContentSize({100, 100});
    ToviUiLayer::getInstance()->addChild(icon.get());
    locks()->addIconLock(icon.get());
    // An icon carries a lock flag of its own besides the lock picture added as a child. Opening
    // has to clear both.
    ASSERT_TRUE(icon->getIsLock());
    run("java onRewardVideoSuccess");
    locks()->onClickIconLock(icon.get());
    run("java onRewardVideoClose");
    advance(0.3);
    EXPECT_FALSE(icon->getIsLock());
    EXPECT_EQ(icon->getChildByName("lock_ad_buy"), nullptr);
}

TEST_F(RewardVideo, TheItemThatOpensIsTheOneWaitingWhenTheDelayEnds) {
    atHome();
    Node* first = addLockedToy(2, {100, 100});
    Node* second = addLockedToy(4, {100, 100});
    run("java onRewardVideoSuccess");
    locks()->onClickNodeLock(first);
    run("java onRewardVideoClose");
    // The waiting item is swapped after the report but within the delay. The item is looked up
    // when the delay ends, so `second` opens although the video was started from `first`.
    ToviData::getInstance()->setOpenLock(second);
    advance(0.3);
    EXPECT_TRUE(locks()->getNodeIsLock(first));
    EXPECT_FALSE(locks()->getNodeIsLock(second));

    // Nothing waiting by then: nothing opens.
    run("java onRewardVideoSuccess");
    locks()->onClickNodeLock(first);
    run("java onRewardVideoClose");
    ToviData::getInstance()->setOpenLock(nullptr);
    advance(0.3);
    EXPECT_TRUE(locks()->getNodeIsLock(first));
    // The sounds have not been read since the start of the test, so the list covers both halves:
    // one sound for `second` and none for the round with nothing waiting.
    EXPECT_TRUE(effects() == std::vector<std::string>{"lingling.mp3"});
}

TEST_F(RewardVideo, AWaitingItemThatIsGoneWhenTheVideoClosesGivesUpItsLockWithoutStars) {
    atHome();
    Node* toy = addLockedToy(2, {100, 100});
    run("java onRewardVideoSuccess");
    locks()->onClickNodeLock(toy);
    // The pointer is not used again after this, since leaving the parent may have released the
    // last reference to the toy.
    toy->removeFromParent();
    run("java onRewardVideoClose");
    advance(0.3);
    EXPECT_EQ(ToviData::getInstance()->getOpenLock(), nullptr);
    EXPECT_TRUE(effects().empty()) << "nothing on screen to open";
    // The full list has 159 locks, as the test with nothing waiting shows, so exactly one has been
    // given up. A lock belongs to the item and not to its node, which is why the toy built again
    // below comes up open while number 4 stays locked.
    EXPECT_EQ(locks()->getLockList().size(), 158u);
    EXPECT_FALSE(locks()->getNodeIsLock(addLockedToy(2, {100, 100}))) << "the same toy, built again";
    EXPECT_TRUE(locks()->getNodeIsLock(addLockedToy(4, {100, 100})));
}

TEST_F(RewardVideo, AVideoWatchedWhileTheTrophyPopUpTookItsScreenAwayOpensItsItemWhenTheScreenShowsAgain) {
    atHome();
    ToviScreenManager::getInstance()->changeScene(TREATMENT_SCENE, true);
    advance(1.5);
    // The toy is looked up afresh on each call because the treatment screen is torn down and built
    // again during the test, and a stored pointer would not survive that.
    const auto toy = [this](int number) {
        return find("TreatmentTooLView:wanju_ui/wanju#" + std::to_string(number));
    };
    ASSERT_NE(toy(2), nullptr);
    ASSERT_NE(toy(2)->getChildByName("lock_ad_buy"), nullptr);
    // A new trophy: leaving for the map shows its pop-up first, which takes no touches.
    TrophyManager::getInstance()->onOpenTrophy(3);
    ToviScreenManager::getInstance()->changeScene(MAP_SCENE, true);
    advance(1.0);
    ASSERT_TRUE(has(state()["effect"], "TrophyOpenView"));
    run("java onRewardVideoSuccess");
    locks()->onClickNodeLock(toy(2));
    EXPECT_FALSE(state()["music_playing"].get<bool>()) << "the video plays";
    // The pop-up's screen change clears the cover and the treatment screen while the video plays.
    advance(4.5);
    // The map was asked for, but the pop-up leads to the trophy room. The screen with the toy is
    // gone, and the open lock has been emptied so that it does not point at a removed node.
    ASSERT_EQ(state()["scene"], "TROPHY_SCENE");
    EXPECT_EQ(ToviData::getInstance()->getOpenLock(), nullptr);
    // With no node left to open, the report still has to bring the music back and give up the lock
    // of the item the video was for.
    run("java onRewardVideoClose");
    advance(0.3);
    EXPECT_TRUE(state()["music_playing"].get<bool>()) << "the music comes back when the video closes";

    ToviScreenManager::getInstance()->changeScene(TREATMENT_SCENE, true);
    advance(1.5);
    ASSERT_NE(toy(2), nullptr);
    EXPECT_FALSE(locks()->getNodeIsLock(toy(2)));
    EXPECT_EQ(toy(2)->getChildByName("lock_ad_buy"), nullptr);
    EXPECT_TRUE(locks()->getNodeIsLock(toy(4))) << "only the item the video was for";
}

TEST_F(RewardVideo, ACloseWithNothingWaitingOnlyRemovesTheCover) {
    atHome();
    run("java onRewardVideoClose");
    advance(0.3);
    EXPECT_TRUE(effects().empty());
    // No lock has been given up, so this is the size of the whole list.
    EXPECT_EQ(locks()->getLockList().size(), 159u);
}

TEST_F(RewardVideo, TheSpinnerTurnsOnceEveryTwoSecondsAndComesBackToZero) {
    atHome();
    run("java onRewardVideoSuccess");
    locks()->onClickNodeLock(addLockedToy(2, {100, 100}));
    Node* spinner = find("dialog:video_loading/video_loading");
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->describeTexture(), "ministore/video_loading.png");
    // One turn in 2 s is 180 degrees a second, so 0.5 s gives 90 and 1.5 s gives 270. The
    // tolerance of 3 degrees is a sixtieth of a second of turning.
    advance(0.5);
    EXPECT_NEAR(spinner->getRotation(), 90, 3);
    advance(1.0);
    EXPECT_NEAR(spinner->getRotation(), 270, 3);
    advance(0.52);
    // At 2.02 s the angle would be 363.6 if it kept growing; starting again from zero makes it
    // about 3.6. One second later it is about 183.6, which the wider tolerance of 7 allows for.
    EXPECT_LT(spinner->getRotation(), 10);
    advance(1.0);
    EXPECT_NEAR(spinner->getRotation(), 180, 7);
}
