// The step map, the trophy gate, the trophy pop-up and the trophy room.
#include "GameFixture.h"

#include "rewards/TrophyManager.h"
#include "shell/ToviScreenManager.h"

#include <engine/Director.h>
#include <engine/SettingsStore.h>

using MapAndTrophies = GameFixture;

namespace {
// The forced change is followed by 1.3 seconds of game time, so the new screen's view is in place
// before a test looks up its nodes.
void go(GameFixture& f, CURRENTSCENE scene) {
    ToviScreenManager::getInstance()->changeScene(scene, true);
    f.advance(1.3);
}
} // namespace

TEST_F(MapAndTrophies, AStepNumberOpensItsScreenLikeTheStepPicture) {
    boot();
    advance(3.0);
    go(*this, MAP_SCENE);
    // Reading the effects empties the list, so the check after the tap sees only the click.
    effects();
    tap("@ui:shuzi#3");
    EXPECT_EQ(effects(), (std::vector<std::string>{"click_btn.mp3"}));
    EXPECT_EQ(state()["scene"], "MAP_SCENE");
    advance(0.7);
    EXPECT_EQ(state()["scene"], "TREATMENT_SCENE");
}

// The two step taps follow each other with no time between them, before the change of the first
// has happened. The first choice wins: step 2 leads to the dental screen, and the tap on step 1 is
// dropped.
TEST_F(MapAndTrophies, TheMapAcceptsOneChoiceAndIgnoresTapsOutsideEverything) {
    boot();
    advance(3.0);
    go(*this, MAP_SCENE);
    run("tap 512,640");
    advance(1.0);
    EXPECT_EQ(state()["scene"], "MAP_SCENE");
    tap("@ui:step#2");
    tap("@ui:step#1");
    advance(0.7);
    EXPECT_EQ(state()["scene"], "DENTAL_SCENE");
}

TEST_F(MapAndTrophies, AStepWithATagOutsideOneToFiveStaysOnTheMapAndRefusesMoreTaps) {
    boot();
    advance(3.0);
    go(*this, MAP_SCENE);
    engine::Node* step = find("ui:step#1");
    // The tag is also the number after # in a node's path, so from here on the same step is found
    // as step#8.
    step->setTag(8);
    tap("@ui:step#8");
    advance(1.0);
    EXPECT_EQ(state()["scene"], "MAP_SCENE");
    // Step 2 is a valid choice, yet the map has already taken its one choice with the tap on tag
    // 8, so this tap must change nothing either.
    tap("@ui:step#2");
    advance(1.0);
    EXPECT_EQ(state()["scene"], "MAP_SCENE");
}

TEST_F(MapAndTrophies, TheCupOpensTheTrophyRoom) {
    boot();
    advance(3.0);
    go(*this, MAP_SCENE);
    tap("@ui:jiangbei");
    advance(0.7);
    EXPECT_EQ(state()["scene"], "TROPHY_SCENE");
    advance(1.3);
    EXPECT_EQ(state()["view"], "TrophyView");
}

// The requested map never opens: the pop-up appears over the home screen and the trophy room
// follows. The waits of 3.9 and then 0.2 seconds bracket the four-second mark, with the scene
// unchanged at the first and changed at the second.
TEST_F(MapAndTrophies, APendingTrophyTakesOverAChangeAndOpensTheRoomFourSecondsLater) {
    boot();
    advance(3.0);
    TrophyManager::getInstance()->onOpenTrophy(2);
    javaCalls();
    ToviScreenManager::getInstance()->changeScene(MAP_SCENE, true);
    EXPECT_EQ(state()["scene"], "HOME_SCENE");
    EXPECT_TRUE(javaCalls().empty());
    bool popup = false;
    // The state is held in a named variable for the whole loop. Ranging straight over a member of
    // a returned temporary would, before C++23, leave the loop reading a destroyed object.
    const auto now = state();
    for (const auto& c : now["effect"])
        popup |= c == "TrophyOpenView";
    EXPECT_TRUE(popup);
    // Showing the pop-up uses up the pending number; left set, it would take over the next change
    // as well.
    EXPECT_EQ(TrophyManager::getInstance()->getNewOpenTrophy(), 0);
    engine::Node* shown = find("TrophyOpenView:jiangbei#2");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(find("TrophyOpenView:jiangbei#3")->isVisible());
    advance(3.9);
    EXPECT_EQ(state()["scene"], "HOME_SCENE");
    advance(0.2);
    EXPECT_EQ(state()["scene"], "TROPHY_SCENE");
    advance(1.3);
    EXPECT_EQ(state()["view"], "TrophyView");
    // Each place in the room has two pictures, of which one shows: jiangbei for the earned trophy
    // 2, jiangbeihui for the unearned trophy 6.
    EXPECT_TRUE(find("ui:jiangbei#2")->isVisible());
    EXPECT_FALSE(find("ui:jiangbeihui#2")->isVisible());
    EXPECT_TRUE(find("ui:jiangbeihui#6")->isVisible());
    EXPECT_FALSE(find("ui:jiangbei#6")->isVisible());
}

TEST_F(MapAndTrophies, ThePopUpGlowTurnsAfterTheTrophyHasGrown) {
    boot();
    advance(3.0);
    TrophyManager::getInstance()->onOpenTrophy(1);
    ToviScreenManager::getInstance()->changeScene(MAP_SCENE, true);
    engine::Node* glow = find("TrophyOpenView:guang");
    ASSERT_NE(glow, nullptr);
    EXPECT_FALSE(glow->isVisible());
    advance(0.6);
    EXPECT_TRUE(glow->isVisible());
    advance(0.5);
    EXPECT_GT(glow->getRotation(), 30.0f);
}

// Trophy 5 is still pending after the change, so going to the room neither shows the pop-up nor
// uses the number up.
TEST_F(MapAndTrophies, TheRoomNeverConsultsTheGate) {
    boot();
    advance(3.0);
    TrophyManager::getInstance()->onOpenTrophy(5);
    go(*this, TROPHY_SCENE);
    EXPECT_EQ(state()["view"], "TrophyView");
    EXPECT_EQ(TrophyManager::getInstance()->getNewOpenTrophy(), 5);
}

TEST_F(MapAndTrophies, AnUnplacedTrophyTakesItsLayoutPlaceAndStoresIt) {
    options.storeSeeds = {
        {"trophy1_open", "true"}, {"trophy3_open", "true"}, {"trophy3_x", "300"}, {"trophy3_y", "250"}};
    boot();
    advance(3.0);
    go(*this, TROPHY_SCENE);
    engine::Node* first = find("ui:jiangbei#1");
    // Places are stored as whole numbers, so the layout position is cut to an int in the same way
    // before comparing.
    EXPECT_EQ(TrophyManager::getInstance()->getTrophy(1).x, static_cast<int>(first->getPositionX()));
    EXPECT_EQ(engine::SettingsStore::instance().getInt("trophy1_x"), static_cast<int>(first->getPositionX()));
    EXPECT_NE(find("effect:move_head"), nullptr);
    EXPECT_EQ(find("ui:jiangbei#3")->getPosition(), (engine::Vec2{300, 250}));
}

TEST_F(MapAndTrophies, ADraggedTrophyIsClampedToTheWindowAndItsPlaceStored) {
    options.storeSeeds = {{"trophy2_open", "true"}};
    boot();
    advance(3.0);
    go(*this, TROPHY_SCENE);
    engine::Node* trophy = find("ui:jiangbei#2");
    const engine::Size size = trophy->getContentSize();
    drag("@ui:jiangbei#2", "1,1");
    // The position is the trophy's centre, so a drag to the corner at 1,1 stops half a width and
    // half a height from the edges.
    EXPECT_NEAR(trophy->getPositionX(), size.width * 0.5f, 0.5);
    EXPECT_NEAR(trophy->getPositionY(), size.height * 0.5f, 0.5);
    EXPECT_EQ(engine::SettingsStore::instance().getInt("trophy2_x"),
              static_cast<int>(trophy->getPositionX()));
    drag("@ui:jiangbei#2", "400,300");
    const engine::Vec2 moved = trophy->getPosition();
    EXPECT_GT(moved.x, size.width);
    EXPECT_EQ(TrophyManager::getInstance()->getTrophy(2).x, static_cast<int>(moved.x));
    // An unearned trophy cannot be picked up.
    engine::Node* locked = find("ui:jiangbei#4");
    const engine::Vec2 before = locked->getPosition();
    // Making the unearned trophy visible rules out that the drag fails merely because the node is
    // hidden.
    locked->setVisible(true);
    drag("@ui:jiangbei#4", "600,300");
    EXPECT_EQ(locked->getPosition(), before);
}

// Places stored on another window (or by hand) may lie outside this one.
TEST_F(MapAndTrophies, AStoredPlaceOutsideTheWindowShowsInsideItAndIsKeptUntilADrag) {
    // Clamping applies to what is shown, not to what is stored: the manager and the settings keep
    // the outside values until a drag writes new ones. Trophy 5 carries the largest and smallest
    // 32-bit integers, the hardest values for the clamping sums.
    options.width = 1024;
    options.height = 768;
    options.storeSeeds = {{"trophy1_open", "true"},    {"trophy1_x", "-139"},
                          {"trophy1_y", "300"},        {"trophy5_open", "true"},
                          {"trophy5_x", "2147483647"}, {"trophy5_y", "-2147483648"}};
    boot();
    advance(3.0);
    go(*this, TROPHY_SCENE);
    for (const int id : {1, 5}) {
        engine::Node* trophy = find("ui:jiangbei#" + std::to_string(id));
        const engine::Vec2 half{trophy->getContentSize().width * 0.5f,
                                trophy->getContentSize().height * 0.5f};
        // Both corners are converted to world space because the window's limits are in that space,
        // while the trophy's position is relative to its parent.
        const engine::Vec2 low = trophy->getParent()->convertToWorldSpace(trophy->getPosition() - half);
        const engine::Vec2 high = trophy->getParent()->convertToWorldSpace(trophy->getPosition() + half);
        EXPECT_GE(low.x, -0.5f) << id;
        EXPECT_GE(low.y, -0.5f) << id;
        EXPECT_LE(high.x, 1024.5f) << id;
        EXPECT_LE(high.y, 768.5f) << id;
    }
    engine::SettingsStore& store = engine::SettingsStore::instance();
    EXPECT_EQ(TrophyManager::getInstance()->getTrophy(1).x, -139);
    EXPECT_EQ(store.getInt("trophy1_x"), -139);
    EXPECT_EQ(store.getInt("trophy5_x"), 2147483647);
    EXPECT_EQ(store.getInt("trophy5_y"), -2147483648);

    drag("@ui:jiangbei#5", "512,384");
    engine::Node* dragged = find("ui:jiangbei#5");
    EXPECT_EQ(store.getInt("trophy5_x"), static_cast<int>(dragged->getPositionX()));
    EXPECT_EQ(store.getInt("trophy5_y"), static_cast<int>(dragged->getPositionY()));
}
