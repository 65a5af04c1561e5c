// The button bar: panel layouts, music switch, the next button and its celebration.
#include "GameFixture.h"

#include "rewards/TrophyManager.h"
#include "shell/ToviButtonLayer.h"
#include "shell/ToviScreenManager.h"
#include "state/ToviData.h"
#include "state/ToviSoundManager.h"

using Bar = GameFixture;

namespace {
// The position is relative to the node's parent, here the menu. A path that finds nothing gives
// (-1, -1), so a comparison fails instead of the test crashing on null.
engine::Vec2 at(GameFixture& f, const std::string& path) {
    engine::Node* n = f.find(path);
    return n ? n->getPosition() : engine::Vec2{-1, -1};
}

// Needs a booted game. The waits let the home screen come up and then the scene change finish
// before a test looks at the bar.
void toMap(GameFixture& f) {
    f.advance(3.0);
    ToviScreenManager::getInstance()->changeScene(MAP_SCENE, true);
    f.advance(1.5);
}

// Like toMap(), but ends on a screen where the bar also shows its map button, which makes the
// column one item longer.
void toTrophyRoom(GameFixture& f) {
    f.advance(3.0);
    ToviScreenManager::getInstance()->changeScene(TROPHY_SCENE, true);
    f.advance(1.5);
}
} // namespace

TEST_F(Bar, TheBarIsHiddenOnTheHomeScreenSoItsCornerReachesTheView) {
    boot();
    advance(3.0);
    EXPECT_FALSE(ToviButtonLayer::getInstance()->isVisible());
    // Throws away the sounds of the start, so the empty check below covers the tap alone.
    effects();
    tap("@button:panel_menu/mainbtn_set_on");
    EXPECT_FALSE(ToviButtonLayer::getInstance()->isPanelOpen());
    EXPECT_TRUE(effects().empty());
}

// Checks the same items closed, open and closed again, since opening moves some of them and shows
// others.
TEST_F(Bar, PanelOpensAndClosesToItsPlaces) {
    boot();
    toTrophyRoom(*this);
    ToviButtonLayer* bar = ToviButtonLayer::getInstance();
    ASSERT_TRUE(bar->isVisible());
    // One grid step: a button's width plus the margin, scaled to the screen. With a width of 90, a
    // margin of 10 and a scale of 0.5, d is 50, so the map button sits at y -50 when closed and
    // -200 when open.
    const float d = (find("button:panel_menu/mainbtn_set_on")->getContentSize().width + bar->getMargin()) *
                    ToviScreenManager::getScreenSmallScale();
    EXPECT_NEAR(at(*this, "button:panel_menu/mainbtn_collect").x, d, 0.01);
    EXPECT_NEAR(at(*this, "button:panel_menu/mainbtn_map").y, -d, 0.01);
    EXPECT_FALSE(find("button:panel_menu/mainbtn_home")->isVisible());
    tap("@button:panel_menu/mainbtn_set_on");
    advance(0.5);
    EXPECT_TRUE(bar->isPanelOpen());
    struct Case {
        const char* item;
        engine::Vec2 open;
    };
    // Opening makes room: home takes the place at d and pushes collect on to 2 * d, while music,
    // save and common push the map button from -d down to -4 * d.
    const Case cases[] = {{"mainbtn_home", {d, 0}},        {"mainbtn_collect", {2 * d, 0}},
                          {"mainbtn_music_on", {0, -d}},   {"mainbtn_save", {0, -2 * d}},
                          {"mainbtn_common", {0, -3 * d}}, {"mainbtn_map", {0, -4 * d}}};
    for (const Case& c : cases) {
        const engine::Vec2 p = at(*this, std::string("button:panel_menu/") + c.item);
        EXPECT_NEAR(p.x, c.open.x, 0.01) << c.item;
        EXPECT_NEAR(p.y, c.open.y, 0.01) << c.item;
        EXPECT_TRUE(find(std::string("button:panel_menu/") + c.item)->isVisible()) << c.item;
    }
    EXPECT_FALSE(find("button:panel_menu/mainbtn_music_off")->isVisible());
    const engine::Vec2 menu = find("button:panel_menu")->getPosition();
    engine::Node* more = find("%MoreGamesBtnView:");
    ASSERT_NE(more, nullptr);
    // The two extra buttons hang below the column, each one step and 20 units further down. The
    // open column ends at 4 * d, which gives 5 * d + 20 and 6 * d + 40; closed it ends at d, which
    // gives 2 * d + 20 and 3 * d + 40.
    EXPECT_NEAR(more->getPositionY(), menu.y - (5 * d + 20), 0.01);
    engine::Node* coins = find("%MiniGameView:");
    ASSERT_NE(coins, nullptr);
    EXPECT_NEAR(coins->getPositionY(), menu.y - (6 * d + 40), 0.01);
    tap("@button:panel_menu/mainbtn_set_off");
    advance(0.5);
    EXPECT_FALSE(bar->isPanelOpen());
    EXPECT_NEAR(more->getPositionY(), menu.y - (2 * d + 20), 0.01);
    EXPECT_NEAR(coins->getPositionY(), menu.y - (3 * d + 40), 0.01);
    EXPECT_FALSE(find("button:panel_menu/mainbtn_home")->isVisible());
}

// The map screen hides its own button, so the column ends one step earlier: at 0 when closed and
// at 3 * d when open. The offsets of both extra buttons shrink by one d to match.
TEST_F(Bar, WithoutTheMapButtonTheMoreGamesButtonSitsOneStepHigher) {
    boot();
    toMap(*this);
    ToviButtonLayer* bar = ToviButtonLayer::getInstance();
    EXPECT_FALSE(bar->getMapButton()->isVisible());
    EXPECT_FALSE(bar->getNextButton()->isVisible());
    const float d = (find("button:panel_menu/mainbtn_set_on")->getContentSize().width + bar->getMargin()) *
                    ToviScreenManager::getScreenSmallScale();
    const engine::Vec2 menu = find("button:panel_menu")->getPosition();
    engine::Node* more = find("%MoreGamesBtnView:");
    engine::Node* coins = find("%MiniGameView:");
    EXPECT_NEAR(more->getPositionY(), menu.y - (d + 20), 0.01);
    EXPECT_NEAR(coins->getPositionY(), menu.y - (2 * d + 40), 0.01);
    tap("@button:panel_menu/mainbtn_set_on");
    advance(0.5);
    EXPECT_NEAR(more->getPositionY(), menu.y - (4 * d + 20), 0.01);
    EXPECT_NEAR(coins->getPositionY(), menu.y - (5 * d + 40), 0.01);
}

TEST_F(Bar, ATapOutsideTheOpenPanelClosesItSilentlyAndReachesNothing) {
    boot();
    toTrophyRoom(*this);
    tap("@button:panel_menu/mainbtn_set_on");
    advance(0.5);
    // Both records are emptied after the panel has opened, so the checks below see only what the
    // outside tap causes.
    effects();
    javaCalls();
    run("tap 512,340");
    advance(0.5);
    EXPECT_FALSE(ToviButtonLayer::getInstance()->isPanelOpen());
    EXPECT_TRUE(effects().empty());
    EXPECT_TRUE(javaCalls().empty());
}

TEST_F(Bar, MusicButtonsSwapAndOnlyTheOffButtonClickIsHeard) {
    boot();
    toTrophyRoom(*this);
    tap("@button:panel_menu/mainbtn_set_on");
    advance(0.5);
    effects();
    tap("@button:panel_menu/mainbtn_music_on");
    EXPECT_FALSE(ToviSoundManager::getInstance()->getSoundOn());
    EXPECT_FALSE(find("button:panel_menu/mainbtn_music_on")->isVisible());
    EXPECT_TRUE(find("button:panel_menu/mainbtn_music_off")->isVisible());
    // Reading the list also empties it, so the check after the second tap does not see this click
    // again.
    EXPECT_EQ(effects(), (std::vector<std::string>{"click_btn.mp3"}));
    tap("@button:panel_menu/mainbtn_music_off");
    EXPECT_TRUE(ToviSoundManager::getInstance()->getSoundOn());
    EXPECT_TRUE(find("button:panel_menu/mainbtn_music_on")->isVisible());
    EXPECT_TRUE(effects().empty());
    EXPECT_TRUE(audio().isMusicPlaying());
}

TEST_F(Bar, CommonSaveAndCollectionActAndLeaveThePanelOpen) {
    boot();
    toTrophyRoom(*this);
    tap("@button:panel_menu/mainbtn_set_on");
    advance(0.5);
    javaCalls();
    effects();
    tap("@button:panel_menu/mainbtn_common");
    EXPECT_EQ(javaCalls(), (std::vector<std::string>{"showCommon"}));
    tap("@button:panel_menu/mainbtn_collect");
    // Nothing read the effects between the two taps, so the list holds a click for each of them,
    // then the cheer of the collection button.
    EXPECT_EQ(effects(), (std::vector<std::string>{"click_btn.mp3", "click_btn.mp3", "hecai.mp3"}));
    size_t balloons = 0;
    // rfind with position 0 is a test for the prefix, and its true or false adds 1 or 0 to the
    // count.
    for (const auto& c : ToviButtonLayer::getInstance()->getChildren())
        balloons += c->describeTexture().rfind("common/qiu", 0) == 0;
    EXPECT_EQ(balloons, 8u);
    advance(0.5);
    EXPECT_TRUE(ToviButtonLayer::getInstance()->isPanelOpen());
    // With the half second above, the balloons have 4.5 s to leave the layer; one that stayed
    // behind would be counted again below.
    advance(4.0);
    balloons = 0;
    for (const auto& c : ToviButtonLayer::getInstance()->getChildren())
        balloons += c->describeTexture().rfind("common/qiu", 0) == 0;
    EXPECT_EQ(balloons, 0u);
}

TEST_F(Bar, HomeAndMapButtonsChangeTheScreen) {
    boot();
    toTrophyRoom(*this);
    tap("@button:panel_menu/mainbtn_set_on");
    advance(0.5);
    tap("@button:panel_menu/mainbtn_map");
    // The scene's name changes within the tap itself, but the bar is used again only after the 1.5
    // s wait. The panel has to be opened anew because the change leaves it closed.
    EXPECT_EQ(state()["scene"], "MAP_SCENE");
    advance(1.5);
    tap("@button:panel_menu/mainbtn_set_on");
    advance(0.5);
    tap("@button:panel_menu/mainbtn_home");
    EXPECT_EQ(state()["scene"], "HOME_SCENE");
}

TEST_F(Bar, NextButtonPulsesAndItsCelebrationSwallowsTapsThenLeadsToTheMap) {
    boot();
    toTrophyRoom(*this);
    ToviButtonLayer* bar = ToviButtonLayer::getInstance();
    // The trophy room does not show the arrow by itself, so the test switches it on.
    bar->onNextVisible(true);
    engine::Node* next = bar->getNextButton();
    ASSERT_TRUE(next->isVisible());
    const float s = ToviScreenManager::getScreenSmallScale();
    // Both start outside the range of the pulse, so the first sample replaces them. The loop
    // samples 180 single frames, or 3 s; the tolerance allows for a peak that falls between two
    // frames.
    float low = 10, high = 0;
    for (int i = 0; i < 180; ++i) {
        advance(1.0 / 60.0);
        low = std::min(low, next->getScale());
        high = std::max(high, next->getScale());
    }
    EXPECT_NEAR(low, 0.8f * s, 0.02);
    EXPECT_NEAR(high, 1.2f * s, 0.02);
    effects();
    tap("@button:next_menu/mainbtn_next");
    EXPECT_FALSE(next->isVisible());
    EXPECT_EQ(effects(), (std::vector<std::string>{"click_btn.mp3", "hecai.mp3", "hecai.mp3"}));
    EXPECT_NE(find("StepEndView:"), nullptr);
    javaCalls();
    // Both taps land while the celebration is up: one on the corner button, which would open the
    // panel, and one in the middle of the screen.
    tap("@button:panel_menu/mainbtn_set_on");
    run("tap 512,340");
    EXPECT_FALSE(bar->isPanelOpen());
    EXPECT_TRUE(javaCalls().empty());
    // Brackets the moment of the change: still the trophy room after 2.3 s, the map 0.2 s later.
    // The taps above use up a few frames as well, so the margins are a little narrower than the
    // numbers say.
    advance(2.3);
    EXPECT_EQ(state()["scene"], "TROPHY_SCENE");
    advance(0.2);
    EXPECT_EQ(state()["scene"], "MAP_SCENE");
    advance(1.2);
    EXPECT_EQ(state()["view"], "MapView");
}

TEST_F(Bar, TheNextButtonOfAStepLeftByTheBarNeverShowsOnAnotherScreen) {
    // Feeding shows the arrow at once; the player leaves by the bar, not by the arrow.
    struct Case {
        CURRENTSCENE scene;
        // Whether the arrow is visible 1.5 s after arriving. It is true for the dress and feeding
        // screens, where an arrow is expected, so hiding it everywhere would fail as well.
        bool shown;
    };
    const Case cases[] = {{TROPHY_SCENE, false}, {DENTAL_SCENE, false}, {TREATMENT_SCENE, false},
                          {SHOW_SCENE, false},   {DRESS_SCENE, true},   {FEED_SCENE, true}};
    boot();
    advance(3.0);
    TrophyManager::getInstance()->setNewOpenTrophy(0);
    // Fetched once for all the cases, as the button belongs to the bar and not to a scene.
    engine::Node* next = ToviButtonLayer::getInstance()->getNextButton();
    for (const Case& c : cases) {
        ToviScreenManager::getInstance()->changeScene(FEED_SCENE, true);
        advance(1.5);
        // Back to 0 after each change, so that every case starts from the same trophy value.
        TrophyManager::getInstance()->setNewOpenTrophy(0);
        // Without an arrow to leave behind, the cases that expect none would pass without testing
        // anything.
        ASSERT_TRUE(next->isVisible());
        ToviScreenManager::getInstance()->changeScene(c.scene, true);
        advance(1.5);
        TrophyManager::getInstance()->setNewOpenTrophy(0);
        EXPECT_EQ(next->isVisible(), c.shown) << "scene " << c.scene;
    }
}

TEST_F(Bar, TheCoinButtonShowsTheBalanceWithinATenthOfASecond) {
    // Must come before boot(), which hands the options to the host.
    options.storeSeeds = {{"coin", "12"}};
    boot();
    toMap(*this);
    engine::Node* num = find("MiniGameView:minigame/num");
    ASSERT_NE(num, nullptr);
    EXPECT_EQ(num->describeText(), "12");
    ToviData::getInstance()->setCoinNum(30);
    // Six frames are all the label gets to catch up. The new balance differs from the seeded 12,
    // so a label that never refreshes fails.
    advance(0.1);
    EXPECT_EQ(num->describeText(), "30");
}
