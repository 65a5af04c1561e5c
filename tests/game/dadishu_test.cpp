// Whack-a-mole: hits score 0.3 s after the tap, pieces left alone sink, the field stays bounded.
#include "GameFixture.h"

#include "minigames/dishu/DaDiShuView.h"
#include "shell/ToviMiniGameLayer.h"

#include <set>

using DaDiShu = GameFixture;

namespace {
DaDiShuView* start(GameFixture& f) {
    f.boot();
    f.advance(1.0);
    auto game = DaDiShuView::create();
    ToviMiniGameLayer::getInstance()->addMiniGame(game.get());
    f.advance(0.25);
    return game.get();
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
