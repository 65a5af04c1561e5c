// Whack-a-mole: hits score 0.3 s after the tap, pieces left alone sink, the field stays bounded.
#include "GameFixture.h"

#include "minigames/dishu/DaDiShuView.h"
#include "shell/ToviMiniGameLayer.h"

#include <set>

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
    tap(std::to_string(p.x) + "," + std::to_string(p.y));
    EXPECT_TRUE(mole->getIsDied());
    EXPECT_EQ(game->getScore(), 0);
    advance(0.25);
    EXPECT_EQ(game->getScore(), 0);
    advance(0.05);
    EXPECT_EQ(game->getScore(), 1);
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
// The first risen piece of the kind asked for that is not hit yet, waiting for one if need be.
DiShuView* risen(GameFixture& f, DaDiShuView& game, bool bomb) {
    for (int i = 0; i < 600; ++i) {
        for (const auto& piece : game.getDiShuList()) {
            engine::Node* sprite = piece->getChildByName("dishu");
            if (piece->getIsZhaDan() == bomb && !piece->getIsDied() && sprite && sprite->getPositionY() > 40)
                return piece.get();
        }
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
