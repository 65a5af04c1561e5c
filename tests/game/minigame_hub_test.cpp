// The mini-game hub: the coin button, the chooser, and the frame the timed games share.
#include "GameFixture.h"

#include "minigames/MiniGamePlayView.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviMiniGameLayer.h"
#include "shell/ToviScreenManager.h"
#include "shell/ToviUiLayer.h"

#include <engine/Director.h>

#include <algorithm>

using Hub = GameFixture;

namespace {
void toMap(GameFixture& f) {
    f.advance(3.0);
    ToviScreenManager::getInstance()->changeScene(MAP_SCENE, true);
    f.advance(1.5);
}

bool has(const nlohmann::ordered_json& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Records the touches that no one before it claimed (it is asked after every view).
struct LastListener {
    LastListener() {
        listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++began;
            return true;
        };
        engine::Director::instance().getEventDispatcher().addEventListenerWithFixedPriority(listener, 1000);
    }
    ~LastListener() { engine::Director::instance().getEventDispatcher().removeEventListener(listener); }
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener;
    int began = 0;
};
} // namespace

TEST_F(Hub, TheCoinButtonOpensTheChooserOverTheScreenWithTheEffectLayerHidden) {
    boot();
    toMap(*this);
    javaCalls();
    tap("@MiniGameView:minigame");
    EXPECT_TRUE(has(state()["dialogs"], "SelectGameView"));
    EXPECT_FALSE(ToviEffectLayer::getInstance()->isVisible());
    const auto calls = javaCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "showChartBoostJNI"), calls.end());
    tap("@SelectGameView:close");
    EXPECT_FALSE(has(state()["dialogs"], "SelectGameView"));
    EXPECT_TRUE(ToviEffectLayer::getInstance()->isVisible());
}

TEST_F(Hub, ATapBesideTheCoinButtonIsNotClaimedByIt) {
    boot();
    toMap(*this);
    engine::Node* button = find("MiniGameView:minigame");
    ASSERT_NE(button, nullptr);
    const float halfWidth =
        button->getBoundingBox().size.width / 2 * ToviScreenManager::getScreenSmallScale680_1024();
    tap("@MiniGameView:minigame+" + std::to_string(halfWidth + 6) + ",0");
    EXPECT_FALSE(has(state()["dialogs"], "SelectGameView"));
    EXPECT_EQ(dynamic_cast<ToviBaseView*>(find("%MiniGameView:"))->getClickNode(), nullptr);
}

TEST_F(Hub, ATapOnTheChooserOutsideItsButtonsDoesNothingAndReachesNothingBelow) {
    boot();
    toMap(*this);
    tap("@MiniGameView:minigame");
    LastListener below;
    tap("@SelectGameView:panel+0,-330");
    EXPECT_EQ(below.began, 0);
    EXPECT_TRUE(has(state()["dialogs"], "SelectGameView"));
    EXPECT_EQ(state()["minigame"], nullptr);
}

TEST_F(Hub, AGameNobodyTouchesEndsAtTheSixtyFirstSecondWithNoCoinsAndAgainStartsAFreshOne) {
    options.storeSeeds = {{"coin", "7"}};
    boot();
    toMap(*this);
    tap("@MiniGameView:minigame");
    tap("@SelectGameView:dadishu");
    EXPECT_EQ(state()["minigame"], "DaDiShuView");
    EXPECT_FALSE(has(state()["dialogs"], "SelectGameView"));
    advance(60.9);
    EXPECT_EQ(find("%DaDiShuGameOverView:"), nullptr);
    advance(0.3);
    ASSERT_NE(find("%DaDiShuGameOverView:"), nullptr);
    EXPECT_EQ(state()["coins"], 7);
    tap("@DaDiShuGameOverView:again");
    auto* game = dynamic_cast<MiniGamePlayView*>(find("%DaDiShuView:"));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getTimer(), 60);
    EXPECT_EQ(game->getScore(), 0);
    EXPECT_EQ(state()["coins"], 7);
}

TEST_F(Hub, TheGameOverViewCreditsTheScoreOnceAndTheCoinButtonShowsItWithinATenthOfASecond) {
    boot();
    toMap(*this);
    tap("@MiniGameView:minigame");
    tap("@SelectGameView:dadishu");
    auto* game = dynamic_cast<MiniGamePlayView*>(find("%DaDiShuView:"));
    ASSERT_NE(game, nullptr);
    game->setScore(12);
    game->onGameOver();
    game->onGameOver();
    advance(0.15);
    EXPECT_EQ(state()["coins"], 12);
    tap("@DaDiShuGameOverView:back");
    EXPECT_EQ(state()["minigame"], nullptr);
    advance(0.1);
    EXPECT_EQ(find("MiniGameView:minigame/num")->describeText(), "12");
}
