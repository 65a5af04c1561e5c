// Catch the fruit: what counts as in the basket, one catch a check, a bomb's end, the drag.
#include "GameFixture.h"

#include "minigames/jieshuiguo/JieShuiGuoView.h"
#include "shell/ToviMiniGameLayer.h"

#include <algorithm>
#include <string>
#include <vector>

using JieShuiGuo = GameFixture;

namespace {
// Boots the game and opens the mini-game. The local reference ends with this function, so the
// returned plain pointer is good only as long as the mini-game layer keeps the view.
JieShuiGuoView* start(GameFixture& f) {
    f.boot();
    f.advance(1.0);
    auto game = JieShuiGuoView::create();
    ToviMiniGameLayer::getInstance()->addMiniGame(game.get());
    f.advance(0.25);
    return game.get();
}

// The basket's edges and its own place, in world space, as the catching rule reads them.
struct Basket {
    float left, right, centre, y;
};

// The edges are half the basket's width to each side of its position, taken in the parent's space
// and then converted. A scale of the parent therefore counts, while one of the basket itself would
// not.
Basket basketOf(GameFixture& f) {
    engine::Node* basket = f.find("JieShuiGuoView:lanzi_hou/lanzi");
    engine::Node* group = basket->getParent();
    const engine::Vec2 at = basket->getPosition();
    const float half = basket->getContentSize().width / 2;
    return {group->convertToWorldSpace({at.x - half, at.y}).x,
            group->convertToWorldSpace({at.x + half, at.y}).x, group->convertToWorldSpace(at).x,
            group->convertToWorldSpace(at).y};
}

// Takes every falling piece away, then adds still ones of the given kinds at the given places.
std::vector<engine::RefPtr<ShuiGuoView>>
placePieces(JieShuiGuoView& game, const std::vector<std::pair<engine::Vec2, bool>>& pieces) {
    // This is a copy of the list on purpose: onDied takes the piece out of the game's own list,
    // which would upset a loop running over it.
    const auto falling = game.getShuiGuoList();
    for (const auto& piece : falling)
        piece->onDied();
    std::vector<engine::RefPtr<ShuiGuoView>> placed;
    for (const auto& [at, bomb] : pieces) {
        game.onAddShuiGuo();
        // A new piece is added at the end, so back() is the one just made. The list order is
        // therefore the order of the given places.
        engine::RefPtr<ShuiGuoView> piece = game.getShuiGuoList().back();
        // The fall has to stop before the piece is placed, or it would go on moving away from the
        // spot.
        piece->stopAllActions();
        // Replaces whatever kind the game gave the piece, so the test does not depend on chance.
        piece->setIsZhaDan(bomb);
        piece->setPosition(at);
        placed.push_back(piece);
    }
    // The strong references keep a caught piece alive, so its address can still be looked up in
    // the list afterwards.
    return placed;
}

bool listed(const JieShuiGuoView& game, const ShuiGuoView* piece) {
    const auto& list = game.getShuiGuoList();
    return std::any_of(list.begin(), list.end(), [piece](const auto& p) { return p.get() == piece; });
}
} // namespace

TEST_F(JieShuiGuo, AFruitIsCaughtBetweenTheBasketsEdgesIncludedAndNotBelowItsPlace) {
    JieShuiGuoView* game = start(*this);
    const Basket b = basketOf(*this);
    struct Case {
        const char* where;
        engine::Vec2 at;
        bool caught;
    };
    const Case cases[] = {
        {"just outside the left edge", {b.left - 0.5f, b.y + 10}, false},
        {"on the left edge", {b.left, b.y + 10}, true},
        {"on the right edge", {b.right, b.y + 10}, true},
        {"just outside the right edge", {b.right + 0.5f, b.y + 10}, false},
        {"at the basket's own height", {b.centre, b.y}, true},
        {"just below the basket's own height", {b.centre, b.y - 0.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // One game serves the whole table and its score grows, so each case compares with the
        // score just before it.
        const int score = game->getScore();
        const auto pieces = placePieces(*game, {{c.at, false}});
        effects();
        // The check is called directly, with no time passing after the placing. The pieces are
        // exactly where they were put, half a unit from an edge where that matters.
        game->onDecodeHit();
        EXPECT_EQ(game->getScore(), score + (c.caught ? 1 : 0));
        EXPECT_EQ(effects(), c.caught ? std::vector<std::string>{"minigame/jieshuiguo/jieshuiguo.mp3"}
                                      : std::vector<std::string>{});
        EXPECT_EQ(listed(*game, pieces[0].get()), !c.caught);
    }
}

TEST_F(JieShuiGuo, TwoFruitsInTheBasketAreTakenOneACheckInListOrder) {
    JieShuiGuoView* game = start(*this);
    const Basket b = basketOf(*this);
    // Both fruits lie inside the basket at the same height, 20 to each side, so only their order
    // in the list can decide which goes first.
    const auto pieces =
        placePieces(*game, {{{b.centre - 20, b.y + 10}, false}, {{b.centre + 20, b.y + 10}, false}});
    const int score = game->getScore();
    // The moment of the next check is not known here, so the test goes frame by frame until the
    // first catch. From there on it can count exactly.
    int frames = 0;
    while (game->getScore() == score && frames++ < 10)
        advance(1.0 / 60);
    EXPECT_EQ(game->getScore(), score + 1);
    EXPECT_FALSE(listed(*game, pieces[0].get()));
    EXPECT_TRUE(listed(*game, pieces[1].get()));
    // Five frames after the first catch the second fruit is still there, and the sixth takes it:
    // one check every 0.1 seconds.
    advance(5.0 / 60);
    EXPECT_TRUE(listed(*game, pieces[1].get()));
    advance(1.0 / 60);
    EXPECT_FALSE(listed(*game, pieces[1].get()));
    EXPECT_EQ(game->getScore(), score + 2);
}

TEST_F(JieShuiGuo, ACaughtBombEndsTheGameAtOnceWithTheScoreReachedBeforeIt) {
    // The seed must be set before start, which boots the game. The 3 coins and the score of 2 give
    // the 5 at the end.
    options.storeSeeds = {{"coin", "3"}};
    JieShuiGuoView* game = start(*this);
    const Basket b = basketOf(*this);
    game->setScore(2);
    // The bomb comes first in the list and a fruit lies in the basket with it. A score that stays
    // at 2 shows that the fruit no longer counts.
    placePieces(*game, {{{b.centre, b.y + 10}, true}, {{b.centre, b.y + 20}, false}});
    effects();
    game->onDecodeHit();
    EXPECT_TRUE(game->getIsOver());
    // Just the bomb's sound, so no catch was sounded in the same check.
    EXPECT_EQ(effects(), (std::vector<std::string>{"minigame/jieshuiguo/zhadan.mp3"}));
    advance(0.2);
    ASSERT_NE(find("%JieShuiGuoGameOverView:"), nullptr);
    EXPECT_EQ(game->getScore(), 2);
    EXPECT_EQ(find("JieShuiGuoGameOverView:score")->describeText(), "2");
    EXPECT_EQ(find("JieShuiGuoGameOverView:coin")->describeText(), "2");
    EXPECT_EQ(state()["coins"], 5);
}

TEST_F(JieShuiGuo, OnlyADragThatStartsOnTheBasketMovesIt) {
    boot();
    advance(1.0);
    struct Case {
        const char* from;
        bool moves;
    };
    // The second drag begins 250 above the basket and ends at the same target, so only the
    // starting point differs.
    for (const Case c : {Case{"@JieShuiGuoView:lanzi_hou/lanzi", true},
                         Case{"@JieShuiGuoView:lanzi_hou/lanzi+0,250", false}}) {
        SCOPED_TRACE(c.from);
        auto game = JieShuiGuoView::create();
        ToviMiniGameLayer::getInstance()->addMiniGame(game.get());
        advance(0.25);
        const Basket before = basketOf(*this);
        // The target is 200 to the left and 300 up. Only the 200 may show in the basket's place.
        drag(c.from, "@JieShuiGuoView:lanzi_hou/lanzi+-200,300");
        const Basket after = basketOf(*this);
        EXPECT_FLOAT_EQ(after.centre, c.moves ? before.centre - 200 : before.centre);
        // The basket moves only sideways.
        EXPECT_FLOAT_EQ(after.y, before.y);
        // The next round opens a new game, and the names in the drag must then find its basket and
        // not the old one.
        ToviMiniGameLayer::getInstance()->removeMiniGame(game.get());
    }
}
