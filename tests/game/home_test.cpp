// The title screen and the more-games buttons.
#include "GameFixture.h"

#include "shell/ToviMainLayer.h"
#include "shell/ToviScreenManager.h"

using Home = GameFixture;

// Measured from the end of boot, the checks fall at 2.7, 3.2, 3.65 and 4.05 seconds: the title 300
// above its rest, then at rest, the button still at scale 0, then past half its size.
TEST_F(Home, TheEntranceDropsTheTitleAndStartsTheButtonPulseAfterOneSecond) {
    boot();
    advance(2.7);
    engine::Node* title = find("ui:title");
    engine::Node* start = find("ui:start");
    ASSERT_TRUE(title && start);
    const float restY = 470;
    EXPECT_NEAR(title->getPositionY(), restY + 300, 1.0);
    EXPECT_FLOAT_EQ(start->getScale(), 0.0f);
    advance(0.5);
    EXPECT_NEAR(title->getPositionY(), restY, 1.0);
    advance(0.45);
    EXPECT_FLOAT_EQ(start->getScale(), 0.0f);
    advance(0.4);
    EXPECT_GT(start->getScale(), 0.5f);
}

TEST_F(Home, TappingStartTwiceChangesTheScreenOnce) {
    boot();
    advance(4.0);
    // Reading the effects also empties the record, so this call drops the sounds made so far.
    effects();
    run("tap @ui:start\ntap @ui:start");
    // Both taps arrive in one script with no time between them. A single click sound shows that
    // the second was ignored.
    EXPECT_EQ(effects(), (std::vector<std::string>{"click_btn.mp3"}));
    advance(0.2);
    EXPECT_EQ(state()["scene"], "MAP_SCENE");
    advance(1.2);
    EXPECT_EQ(state()["view"], "MapView");
    EXPECT_EQ(ToviMainLayer::getInstance()->getChildrenCount(), 1u);
}

TEST_F(Home, CommonAndMoreGamesCallTheirJavaActionOncePerTap) {
    boot();
    advance(4.0);
    javaCalls();
    run("tap @ui:common\ntap @ui:moregame\ntap @MoreGamesView:moregames");
    EXPECT_EQ(javaCalls(), (std::vector<std::string>{"onCommon", "onMore", "onMore"}));
}

TEST_F(Home, AMoreGamesTapStartedOutsideTheButtonIsNotClaimed) {
    boot();
    advance(4.0);
    javaCalls();
    run("tap 300,300");
    EXPECT_TRUE(javaCalls().empty());
    // A press on the button that ends anywhere still counts once.
    run("down @MoreGamesView:moregames\nup 10,10");
    // The release at 10,10 is far from the button, so the press alone decides who owns the tap.
    EXPECT_EQ(javaCalls(), (std::vector<std::string>{"onMore"}));
}

TEST_F(Home, MoreGamesIconsTakeTurnsOneSecondEach) {
    boot();
    advance(2.7);
    engine::Node* button = find("MoreGamesView:moregames");
    ASSERT_NE(button, nullptr);
    // Gives the tag of the one visible icon, or minus the count when that is not one: 0 for none,
    // -2 for two. An overlap of two icons thus shows up in the list as a wrong number.
    auto visibleIcon = [&] {
        int shown = 0, tag = 0;
        for (const auto& c : button->getChildren())
            if (c->getName() == "icon" && c->isVisible()) {
                ++shown;
                tag = c->getTag();
            }
        return shown == 1 ? tag : -shown;
    };
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        // Each sample lies half a second into a turn, at 3.2, 4.2, 5.2 and 6.2 seconds, well away
        // from the moment the icons change.
        advance(0.5);
        seen.push_back(visibleIcon());
        advance(0.5);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
}
