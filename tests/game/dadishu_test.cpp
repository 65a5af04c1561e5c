// Whack-a-mole: hits score 0.3 s after the tap, pieces left alone sink, the field stays bounded.
#include "GameFixture.h"

#include "minigames/dishu/DaDiShuView.h"
#include "shell/ToviMiniGameLayer.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using DaDiShu = GameFixture;

namespace {
// A new game on the mini-game layer of a game that is already up.
DaDiShuView* newGame(GameFixture& f) {
    auto game = DaDiShuView::create();
    ToviMiniGameLayer::getInstance()->addMiniGame(game.get());
    f.advance(0.25);
    return game.get();
}

DaDiShuView* start(GameFixture& f) {
    f.boot();
    f.advance(1.0);
    return newGame(f);
}
} // namespace

TEST_F(DaDiShu, ATappedMoleScoresExactlyThreeTenthsOfASecondLater) {
    DaDiShuView* game = start(*this);
    DiShuView* mole = nullptr;
    for (int i = 0; i < 40 && !mole; ++i) {
        for (const auto& piece : game->getDiShuList())
            if (!piece->getIsZhaDan() && !piece->getIsDied())
                mole = piece.get();
        if (!mole)
            advance(0.1);
    }
    ASSERT_NE(mole, nullptr);
    engine::Node* sprite = mole->getChildByName("dishu");
    const engine::Vec2 p = sprite->getParent()->convertToWorldSpace(sprite->getPosition());
    effects();
    tap(std::to_string(p.x) + "," + std::to_string(p.y));
    EXPECT_TRUE(mole->getIsDied());
    EXPECT_EQ(game->getScore(), 0);
    advance(0.25);
    EXPECT_EQ(game->getScore(), 0);
    EXPECT_TRUE(effects().empty());
    advance(0.05);
    EXPECT_EQ(game->getScore(), 1);
    // The point comes with the hit's sound.
    EXPECT_EQ(effects(), (std::vector<std::string>{"minigame/dishu/dadishu.mp3"}));
}

TEST_F(DaDiShu, NoMoreThanTenPiecesAreUpAndEachHoleHoldsOne) {
    DaDiShuView* game = start(*this);
    for (int i = 0; i < 12; ++i)
        game->onAddDiShu();
    ASSERT_EQ(game->getDiShuList().size(), 10u);
    std::set<int> holes;
    for (const auto& piece : game->getDiShuList())
        holes.insert(piece->getDiShuPos());
    EXPECT_EQ(holes.size(), 10u);
}

namespace {
// The first piece of the kind asked for that is up and not hit yet, or null.
DiShuView* upNow(DaDiShuView& game, bool bomb) {
    for (const auto& piece : game.getDiShuList()) {
        engine::Node* sprite = piece->getChildByName("dishu");
        if (piece->getIsZhaDan() == bomb && !piece->getIsDied() && sprite && sprite->getPositionY() > 40)
            return piece.get();
    }
    return nullptr;
}

// The same, waiting for one if need be.
DiShuView* risen(GameFixture& f, DaDiShuView& game, bool bomb) {
    for (int i = 0; i < 600; ++i) {
        if (DiShuView* piece = upNow(game, bomb))
            return piece;
        f.advance(0.05);
    }
    return nullptr;
}

void tapPiece(GameFixture& f, DiShuView& piece) {
    engine::Node* sprite = piece.getChildByName("dishu");
    const engine::Vec2 p = sprite->getParent()->convertToWorldSpace(sprite->getPosition());
    f.tap(std::to_string(p.x) + "," + std::to_string(p.y));
}
} // namespace

TEST_F(DaDiShu, AGamePausedJustAfterABombWaitsForTheResumeToEnd) {
    // The pause comes within the bomb's 0.3 s: its end must not put the game-over view
    // over the pause view. "goon" lets it come; "back" drops it with the game.
    boot();
    advance(1.0);
    for (const char* button : {"goon", "back"}) {
        SCOPED_TRACE(button);
        DaDiShuView* game = newGame(*this);
        DiShuView* bomb = risen(*this, *game, true);
        ASSERT_NE(bomb, nullptr);
        tapPiece(*this, *bomb);
        advance(0.1);
        tap("@%DaDiShuView:pause_menu/pause");
        advance(2.0);
        EXPECT_EQ(find("%DaDiShuGameOverView:"), nullptr);
        ASSERT_NE(find("%DaDiShuPauseView:"), nullptr);
        tap(std::string("@DaDiShuPauseView:") + button);
        advance(0.2);
        if (std::string(button) == "goon") {
            EXPECT_NE(find("%DaDiShuGameOverView:"), nullptr);
            tap("@DaDiShuGameOverView:back");
        } else {
            EXPECT_EQ(state()["minigame"], nullptr);
        }
    }
}

TEST_F(DaDiShu, ABombEndsTheGameThreeTenthsLaterAndAMoleTappedJustAfterItStillScores) {
    options.storeSeeds = {{"coin", "2"}};
    DaDiShuView* game = start(*this);
    DiShuView* bomb = nullptr;
    DiShuView* mole = nullptr;
    for (int i = 0; i < 1200 && !(bomb && mole); ++i) {
        bomb = upNow(*game, true);
        mole = upNow(*game, false);
        if (!(bomb && mole))
            advance(0.05);
    }
    ASSERT_TRUE(bomb && mole);
    // The bomb's tap is a down and an up (2 frames), then the mole's; its point comes 0.3 s
    // after its own tap, 0.05 s after the end and before the game-over view is filled in.
    tapPiece(*this, *bomb);
    tapPiece(*this, *mole);
    advance(0.2);
    EXPECT_FALSE(game->getIsOver());
    advance(1.0 / 60 * 2);
    EXPECT_TRUE(game->getIsOver());
    EXPECT_EQ(game->getScore(), 0);
    advance(0.05);
    EXPECT_EQ(game->getScore(), 1);
    EXPECT_EQ(find("%DaDiShuGameOverView:"), nullptr);
    advance(0.05);
    ASSERT_NE(find("%DaDiShuGameOverView:"), nullptr);
    EXPECT_EQ(find("DaDiShuGameOverView:score")->describeText(), "1");
    EXPECT_EQ(state()["coins"], 3);
}

TEST_F(DaDiShu, AHitsPlusOneAndHammerAreDrawnOverTheMoleWhichRisesBetweenItsHolesBackAndFront) {
    DaDiShuView* game = start(*this);
    DiShuView* mole = risen(*this, *game, false);
    ASSERT_NE(mole, nullptr);
    tapPiece(*this, *mole);
    // The playfield's children in drawing order.
    const auto& children = game->getUINode()->getChildren();
    const auto drawn = [&children](const std::string& name) {
        return std::find_if(children.begin(), children.end(),
                            [&name](const auto& c) { return c->getName() == name; }) -
               children.begin();
    };
    const std::string hole = std::to_string(mole->getDiShuPos());
    const std::vector<std::string> order{"dong" + hole, "dishu" + hole, "dong_qian" + hole, "plus",
                                         "dadishu1"};
    for (size_t i = 0; i + 1 < order.size(); ++i) {
        ASSERT_LT(drawn(order[i + 1]), static_cast<long>(children.size())) << order[i + 1];
        EXPECT_LT(drawn(order[i]), drawn(order[i + 1])) << order[i] << " under " << order[i + 1];
    }
}

TEST_F(DaDiShu, AMoleLeftAloneSinksAfterOnePointSixSecondsAndCostsNothing) {
    DaDiShuView* game = start(*this);
    // Wait for a spawn and take a piece at the moment it appears.
    const size_t before = game->getDiShuList().size();
    while (game->getDiShuList().size() <= before)
        advance(1.0 / 60);
    const engine::RefPtr<DiShuView> piece = game->getDiShuList().back();
    const auto inList = [&] {
        const auto& list = game->getDiShuList();
        return std::find(list.begin(), list.end(), piece) != list.end();
    };
    advance(1.55);
    EXPECT_TRUE(inList());
    advance(0.1);
    EXPECT_FALSE(inList());
    EXPECT_TRUE(piece->getIsDied());
    EXPECT_EQ(piece->getChildrenCount(), 0u);
    EXPECT_EQ(game->getScore(), 0);
}

TEST_F(DaDiShu, SpawnGapsShrinkToNoLessThanEightTenthsAndNoMoreThanTenPiecesAreUp) {
    DaDiShuView* game = start(*this);
    // Every piece seen is held, so that no new piece can take the address of a freed one.
    std::vector<engine::RefPtr<DiShuView>> held;
    std::set<const DiShuView*> seen;
    const auto isNew = [&](const engine::RefPtr<DiShuView>& piece) {
        if (!seen.insert(piece.get()).second)
            return false;
        held.push_back(piece);
        return true;
    };
    for (const auto& piece : game->getDiShuList())
        isNew(piece);
    double now = 0, lastSpawn = -1, shortest = 10;
    for (int frame = 0; frame < 55 * 60; ++frame) {
        advance(1.0 / 60);
        now += 1.0 / 60;
        ASSERT_LE(game->getDiShuList().size(), 10u);
        bool spawned = false;
        for (const auto& piece : game->getDiShuList())
            spawned |= isNew(piece);
        if (!spawned)
            continue;
        if (lastSpawn >= 0)
            shortest = std::min(shortest, now - lastSpawn);
        lastSpawn = now;
    }
    EXPECT_GE(shortest, 0.8 - 1e-6);
    // The gap does come down to its floor.
    EXPECT_LT(shortest, 0.8 + 2.0 / 60);
}
