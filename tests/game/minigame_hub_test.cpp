// The mini-game hub: the coin button, the chooser, and the frame the timed games share.
#include "GameFixture.h"

#include "minigames/MiniGamePlayView.h"
#include "minigames/dishu/DaDiShuView.h"
#include "minigames/jieshuiguo/JieShuiGuoView.h"
#include "minigames/rongpingzi/RongPingZiData.h"
#include "minigames/rongpingzi/RongPingZiView.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviMiniGameLayer.h"
#include "shell/ToviScreenManager.h"
#include "shell/ToviUiLayer.h"
#include "state/ToviData.h"

#include <engine/Director.h>

#include <engine/SettingsStore.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using Hub = GameFixture;

namespace {
// The first wait lets the start-up reach the home screen; the second lets the map and its coin
// button settle before a test taps.
void toMap(GameFixture& f) {
    f.advance(3.0);
    ToviScreenManager::getInstance()->changeScene(MAP_SCENE, true);
    f.advance(1.5);
}

// Records the touches that no one before it claimed (it is asked after every view).
struct LastListener {
    // The callback captures this object, so it must stay where it was built for as long as the
    // listener is registered. Returning true claims the touch, and began counts every touch that
    // gets this far.
    LastListener() {
        listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++began;
            return true;
        };
        engine::Director::instance().getEventDispatcher().addEventListenerWithFixedPriority(listener, 1000);
    }
    // Without this the dispatcher would go on calling a callback that points at a destroyed
    // object, in the same test or a later one.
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

TEST_F(Hub, ATapBesideTheCoinButtonReachesTheViewBelow) {
    boot();
    toMap(*this);
    engine::Node* button = find("MiniGameView:minigame");
    ASSERT_NE(button, nullptr);
    // The bounding box is in the button's own layout units; the screen scale turns half its width
    // into window units, and the tap then lands 6 units past the edge.
    const float halfWidth =
        button->getBoundingBox().size.width / 2 * ToviScreenManager::getScreenSmallScale680_1024();
    LastListener below;
    tap("@MiniGameView:minigame+" + std::to_string(halfWidth + 6) + ",0");
    EXPECT_FALSE(has(state()["dialogs"], "SelectGameView"));
    // No click node means that the bar did not take the press at all, rather than taking it and
    // doing nothing.
    EXPECT_EQ(dynamic_cast<ToviBaseView*>(find("%MiniGameView:"))->getClickNode(), nullptr);
    // Nothing of the map lies beside the bar's column, so the touch goes on to the last listener.
    EXPECT_EQ(below.began, 1);
}

TEST_F(Hub, ATapOnTheChooserOutsideItsButtonsDoesNothingAndReachesNothingBelow) {
    boot();
    toMap(*this);
    tap("@MiniGameView:minigame");
    LastListener below;
    tap("@SelectGameView:panel+0,-330");
    // The chooser swallows the touch: even a listener asked after all the views does not see it.
    EXPECT_EQ(below.began, 0);
    EXPECT_TRUE(has(state()["dialogs"], "SelectGameView"));
    EXPECT_EQ(state()["minigame"], nullptr);
}

// The clock starts at 60 and the game ends one second after it has reached 0, which makes 61
// seconds. So there is no game-over view at 60.9 and there is one at 61.2. An untouched game
// scores 0, and the balance stays at 7.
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
    // The second call must not credit again: the balance has to be 12, not 24.
    game->onGameOver();
    advance(0.15);
    EXPECT_EQ(state()["coins"], 12);
    // The credit goes to the settings store as well as to the running balance, so it is not lost
    // if the game is closed here.
    EXPECT_EQ(engine::SettingsStore::instance().getInt("coin", 0), 12);
    EXPECT_EQ(find("DaDiShuGameOverView:score")->describeText(), "12");
    EXPECT_EQ(find("DaDiShuGameOverView:coin")->describeText(), "12");
    tap("@DaDiShuGameOverView:back");
    EXPECT_EQ(state()["minigame"], nullptr);
    advance(0.1);
    EXPECT_EQ(find("MiniGameView:minigame/num")->describeText(), "12");
}

// A tenth of a second is six frames and each round lasts seven, so the change moves on by one
// frame per round and six rounds cover all six positions. Each round sets a different balance, so
// a label left over from the round before fails the check.
TEST_F(Hub, TheCoinButtonShowsANewBalanceWithinATenthOfASecondWhateverTheMomentOfTheChange) {
    boot();
    toMap(*this);
    // Seven frames a round: the change falls on each frame of the button's refresh in turn.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        advance(1.0 / 60);
        ToviData::getInstance()->setCoinNum(100 + round);
        advance(0.1);
        EXPECT_EQ(find("MiniGameView:minigame/num")->describeText(), std::to_string(100 + round));
    }
}

namespace {
// One game of each kind, as the chooser names it, and how a test gives it a score and ends it.
struct Game {
    // The button is a child's name inside the chooser; the three names after it are those under
    // which the tests find the game, its game-over view and its pause view.
    std::string button;
    std::string view;
    std::string over;
    std::string pause;
    // Sets the score and ends the game as its own rules would.
    std::function<void(engine::Node& view, int score)> endWith;
    // What the game-over view pays for a point: a score of 3 brings 3 coins in the timed games and
    // 30 in the bottle game.
    int coinsPerPoint;
};

// A reference cast throws for a view that is not a timed game, so a wrong entry in the table fails
// at once.
void endTimedGame(engine::Node& view, int score) {
    auto& game = dynamic_cast<MiniGamePlayView&>(view);
    game.setScore(score);
    game.onGameOver();
}

// The list is built at the first call and lives until the program ends, which lets the test cases
// below keep references to its entries.
const std::vector<Game>& games() {
    static const std::vector<Game> all{
        {"dadishu", "DaDiShuView", "DaDiShuGameOverView", "DaDiShuPauseView", endTimedGame, 1},
        {"jieshuiguo", "JieShuiGuoView", "JieShuiGuoGameOverView", "JieShuiGuoPauseView", endTimedGame, 1},
        {"rongpingzi", "RongPingZiView", "RongPingZiGameOverView", "RongPingZiPauseView",
         [](engine::Node& v, int score) {
             // This game keeps its score in a shared data object and not in its view, so the score
             // is set there before the view ends the game.
             RongPingZiData::getInstance()->setScore(score);
             dynamic_cast<RongPingZiView&>(v).onGameOver();
         },
         10},
    };
    return all;
}

// The map must be showing with no dialog over it, since the coin button is the way in. The half
// second afterwards lets the game start.
void startFromChooser(GameFixture& f, const Game& game) {
    f.tap("@MiniGameView:minigame");
    f.tap("@SelectGameView:" + game.button);
    f.advance(0.5);
}
} // namespace

// Each pass plays one kind of game twice from the same chooser. Starting from 7, the balance goes
// to 10, 13 and then 43, and the second game of a pass, ended with 0 points, adds nothing.
TEST_F(Hub, AgainStartsAFreshGameKeepsTheCoinsAndLeavingItBringsTheBannerBack) {
    options.storeSeeds = {{"coin", "7"}};
    boot();
    toMap(*this);
    int coins = 7;
    for (const Game& game : games()) {
        SCOPED_TRACE(game.view);
        // This also checks the pass before: leaving its game must have brought the banner back.
        ASSERT_TRUE(ToviData::getInstance()->getBannerVisible());
        startFromChooser(*this, game);
        game.endWith(*find("%" + game.view + ":"), 3);
        advance(0.2);
        coins += 3 * game.coinsPerPoint;
        EXPECT_EQ(state()["coins"], coins);
        tap("@" + game.over + ":again");
        advance(0.5);
        engine::Node* fresh = find("%" + game.view + ":");
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(find("%" + game.over + ":"), nullptr);
        EXPECT_EQ(find(game.view + ":score")->describeText(), "0");
        // The pointer cast yields null for the bottle game, which is not a timed game; its fresh
        // state is read from the shared data instead.
        if (auto* timed = dynamic_cast<MiniGamePlayView*>(fresh)) {
            EXPECT_EQ(timed->getTimer(), 60);
            EXPECT_EQ(timed->getScore(), 0);
            EXPECT_FALSE(timed->getIsOver());
        } else {
            EXPECT_EQ(RongPingZiData::getInstance()->getScore(), 0);
            EXPECT_FALSE(RongPingZiData::getInstance()->getIsEnd());
        }
        EXPECT_EQ(state()["coins"], coins);
        EXPECT_FALSE(ToviData::getInstance()->getBannerVisible());
        game.endWith(*fresh, 0);
        advance(0.2);
        tap("@" + game.over + ":back");
        EXPECT_EQ(state()["minigame"], nullptr);
        EXPECT_TRUE(ToviData::getInstance()->getBannerVisible());
        EXPECT_EQ(state()["coins"], coins);
    }
}

TEST_F(Hub, ATimedGameWhoseTimeRunsOutPlaysItsEndOfTimeEffectAndEnds) {
    boot();
    toMap(*this);
    // The pairs refer to entries of the static list and do not copy them.
    const std::pair<const Game&, std::string> cases[] = {
        {games()[0], "minigame/dishu/guoguan.mp3"},
        {games()[1], "minigame/jieshuiguo/guoguan.mp3"},
    };
    for (const auto& [game, effect] : cases) {
        SCOPED_TRACE(game.view);
        startFromChooser(*this, game);
        auto& view = dynamic_cast<MiniGamePlayView&>(*find("%" + game.view + ":"));
        // The last second of the game.
        view.setTimer(0);
        // Effects from the start of the game are dropped here, so that the sound found below
        // belongs to the end of the time.
        effects();
        // With the clock at 0 the next tick ends the game, so one second stands in for the whole
        // minute.
        advance(1.0);
        const auto played = effects();
        EXPECT_NE(std::find(played.begin(), played.end(), effect), played.end());
        EXPECT_TRUE(view.getIsOver());
        // The game is over already, but its game-over view needs a moment before its back button
        // can be tapped.
        advance(0.2);
        tap("@" + game.over + ":back");
    }
}

// A score of 5 would pay 5 coins, or 50 in the bottle game, if the game ended by its rules.
// Leaving through the pause view skips the game-over view, where the credit is made.
TEST_F(Hub, LeavingAGameByItsPauseViewCreditsNothing) {
    options.storeSeeds = {{"coin", "7"}};
    boot();
    toMap(*this);
    for (const Game& game : games()) {
        SCOPED_TRACE(game.view);
        startFromChooser(*this, game);
        engine::Node* view = find("%" + game.view + ":");
        if (auto* timed = dynamic_cast<MiniGamePlayView*>(view))
            timed->setScore(5);
        else
            RongPingZiData::getInstance()->setScore(5);
        tap("@%" + game.view + ":pause_menu/pause");
        ASSERT_NE(find("%" + game.pause + ":"), nullptr);
        tap("@" + game.pause + ":back");
        EXPECT_EQ(state()["minigame"], nullptr);
        // The wait would bring out a credit that arrives late, after the view has gone.
        advance(2.0);
        EXPECT_EQ(state()["coins"], 7);
        EXPECT_EQ(engine::SettingsStore::instance().getInt("coin", 0), 7);
    }
}

// A timed game must keep both its moving piece and its clock still under the pause view, and goon
// must set both going again. The bottle game is the opposite case: its piece has to move on while
// paused.
TEST_F(Hub, ThePauseViewHoldsATimedGameWhereItIsAndGoonLetsItGoOn) {
    boot();
    toMap(*this);
    // Something that moves in each game: the newest piece (a rising mole, a falling fruit), or
    // the thrown bottle, whose world goes on stepping beneath the dialog.
    struct Case {
        const Game& game;
        std::function<engine::Node*(GameFixture&, engine::Node& view)> mover;
        bool holds;
    };
    const Case cases[] = {
        {games()[0],
         [](GameFixture&, engine::Node& v) -> engine::Node* {
             // The newest piece is taken because older ones may be near the end of their way. The
             // list must not be empty here, which the time run before the lookup provides for.
             return dynamic_cast<DaDiShuView&>(v).getDiShuList().back()->getChildByName("dishu");
         },
         true},
        {games()[1],
         [](GameFixture&, engine::Node& v) -> engine::Node* {
             return dynamic_cast<JieShuiGuoView&>(v).getShuiGuoList().back().get();
         },
         true},
        {games()[2],
         [](GameFixture& f, engine::Node&) {
             // A press and a release at the same point are enough to throw the bottle.
             f.run("down 512,200\nup 512,200");
             return f.find("%RongPingZiView:pingzi");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game.view);
        startFromChooser(*this, c.game);
        advance(0.6);
        engine::Node* view = find("%" + c.game.view + ":");
        // The reference keeps the piece alive even if the game removes it from its list meanwhile,
        // so its position can still be read at the end.
        const engine::RefPtr<engine::Node> mover(c.mover(*this, *view));
        ASSERT_NE(mover, nullptr);
        tap("@%" + c.game.view + ":pause_menu/pause");
        const engine::Vec2 paused = mover->getPosition();
        const std::string time = c.holds ? find(c.game.view + ":shijian")->describeText() : "";
        advance(0.1);
        // One comparison serves both kinds: the position must be unchanged where the game holds
        // and changed where it does not.
        EXPECT_EQ(mover->getPosition() == paused, c.holds);
        if (c.holds) {
            // Three seconds are several ticks of the clock, so a timer that still ran under the
            // dialog would show in the text.
            advance(3.0);
            EXPECT_EQ(find(c.game.view + ":shijian")->describeText(), time);
            tap("@" + c.game.pause + ":goon");
            EXPECT_EQ(find("%" + c.game.pause + ":"), nullptr);
            advance(1.0);
            EXPECT_NE(mover->getPosition(), paused);
            EXPECT_NE(find(c.game.view + ":shijian")->describeText(), time);
        }
        // The game is taken away directly, without a game-over view or a credit, so the next pass
        // finds the map free to open the chooser.
        ToviMiniGameLayer::getInstance()->removeMiniGame(view);
    }
}
