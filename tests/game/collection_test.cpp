// The card album: card pictures from the stored flags, sparkles, enlarging and shrinking a
// card, closing.
#include "GameFixture.h"

#include "rewards/CollectionManager.h"
#include "rewards/CollectionView.h"
#include "shell/ToviButtonLayer.h"
#include "shell/ToviScreenManager.h"
#include "shell/ToviUiLayer.h"

#include <engine/Director.h>
#include <engine/ParticleSystem.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <set>

namespace {

// Covers the album in two ways: through the collection button in the trophy room, with card flags
// seeded in the store, and by creating CollectionView directly after changing the flags in memory.
// The second way lets many combinations of open cards run in one boot.
class CollectionAlbum : public GameFixture {
protected:
    // The trophy room: a care screen whose button bar shows the collection button closed.
    void bootInTrophyRoom() {
        boot();
        advance(3.0);
        ToviScreenManager::getInstance()->changeScene(TROPHY_SCENE, true);
        advance(1.5);
    }

    void openAlbum() {
        tap("@button:panel_menu/mainbtn_collect");
        ASSERT_NE(find("%CollectionView:"), nullptr);
    }

    // All cards share the node name "card"; the number after # picks one by its tag, which is the
    // card's id.
    engine::Node* card(int id) { return find("CollectionView:card#" + std::to_string(id)); }

    // Changes the manager's entries in memory and not the store. Cards not listed are closed, so
    // each call replaces the previous set entirely, and only views created afterwards are expected
    // to show it.
    static void setOpenCards(const std::set<int>& ids) {
        for (CollectInfo& c : CollectionManager::getInstance()->entries())
            c.open = ids.count(c.id) > 0;
    }

    // The sparkles of each card of a view, by card id.
    static std::map<int, int> sparklesOf(CollectionView& view) {
        // Cards without sparkles get no entry, so comparing the whole map also proves that no
        // other card sparkles. A count of 2 means both random picks fell on the same card.
        std::map<int, int> out;
        for (const auto& child : view.getUINode()->getChildren()) {
            if (child->getName() != "card")
                continue;
            for (const auto& c : child->getChildren()) {
                auto* p = dynamic_cast<engine::ParticleSystem*>(c.get());
                if (!p)
                    continue;
                EXPECT_EQ(p->getFileName(), "collect/kapian.plist");
                // Each effect has to sit at the middle of its card, in the card's own coordinates.
                EXPECT_EQ(p->getPosition(), (engine::Vec2{child->getContentSize().width * 0.5f,
                                                          child->getContentSize().height * 0.5f}));
                ++out[child->getTag()];
            }
        }
        return out;
    }
};

} // namespace

TEST_F(CollectionAlbum, TheCollectionButtonOpensTheAlbumShowingOpenCardsAndTheBackOfClosedOnes) {
    options.storeSeeds = {{"collection3_open", "true"}, {"collection7_open", "true"}};
    bootInTrophyRoom();
    openAlbum();
    // The album belongs to the UI layer, although the button that opens it is on the button bar.
    EXPECT_EQ(find("%CollectionView:")->getParent(), ToviUiLayer::getInstance());
    for (int id = 1; id <= 12; ++id) {
        engine::Node* c = card(id);
        ASSERT_NE(c, nullptr) << id;
        // Only cards 3 and 7 were seeded as open, so they show their own pictures; the other ten
        // share the picture numbered 0.
        const std::string expected = id == 3 || id == 7 ? "collect/card_" + std::to_string(id) + ".png"
                                                        : std::string("collect/card_0.png");
        EXPECT_EQ(c->describeTexture(), expected) << id;
    }
}

TEST_F(CollectionAlbum, OneOrTwoOpenCardsAllSparkleAndOfMoreTwoRandomPicksSparkle) {
    boot();
    struct Case {
        std::set<int> open;
        std::map<int, int> sparkles; // for up to two open cards; empty: worked out from rand
    };
    const Case fixed[] = {
        {{}, {}},
        {{5}, {{5, 1}}},
        {{2, 11}, {{2, 1}, {11, 1}}},
    };
    for (const Case& c : fixed) {
        setOpenCards(c.open);
        auto view = CollectionView::create();
        EXPECT_EQ(sparklesOf(*view), c.sparkles) << c.open.size() << " open";
    }

    // Five open cards: each pick is rand() % 5 into the open cards in child order; seeds are
    // chosen so that the picks are two cards once and the same card once.
    const std::vector<int> five = {1, 4, 6, 9, 12};
    setOpenCards({five.begin(), five.end()});
    // Repeats the view's two draws for a given seed. Draws of 0 and 3 give cards 1 and 9 with one
    // sparkle each; drawing 1 twice gives card 4 with two.
    auto picksFor = [&](unsigned seed) {
        std::srand(seed);
        std::map<int, int> out;
        for (int i = 0; i < 2; ++i)
            ++out[five[std::rand() % 5]];
        return out;
    };
    std::optional<unsigned> apart, same;
    // The sequence behind rand differs between C libraries, so suitable seeds are searched for
    // instead of written down. The search ends once both kinds are found, and the ASSERT below
    // stops the test if either is missing.
    for (unsigned seed = 1; seed < 200 && (!apart || !same); ++seed) {
        // Two entries mean two different cards; a single entry means the same card was picked
        // twice.
        std::optional<unsigned>& slot = picksFor(seed).size() == 2 ? apart : same;
        if (!slot)
            slot = seed;
    }
    ASSERT_TRUE(apart && same);
    for (unsigned seed : {*apart, *same}) {
        const auto expected = picksFor(seed);
        // picksFor has used up draws, so the generator is seeded again. Nothing may call rand
        // between here and the view's picks, or the sequence shifts and the expected cards no
        // longer match.
        std::srand(seed);
        auto view = CollectionView::create();
        EXPECT_EQ(sparklesOf(*view), expected) << "seed " << seed;
    }
}

TEST_F(CollectionAlbum, AnOpenCardEnlargesOverADarkCoverAndTheNextTapAnywhereShrinksItBack) {
    options.storeSeeds = {{"collection3_open", "true"}};
    bootInTrophyRoom();
    openAlbum();
    engine::Node* three = card(3);
    const engine::Vec2 place = three->getPosition();
    effects();
    tap("@CollectionView:card#3");
    EXPECT_EQ(effects(), (std::vector<std::string>{"click_btn.mp3"}));
    // Lets the enlarging finish, so that the final place and scale can be checked.
    advance(0.6);
    engine::Node* selected = find("CollectionView:selectView");
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->describeTexture(), "collect/card_3.png");
    EXPECT_NEAR(selected->getPositionX(), 340, 0.01);
    EXPECT_NEAR(selected->getPositionY(), 440, 0.01);
    EXPECT_NEAR(selected->getScaleX(), 0.6, 1e-4);
    EXPECT_NEAR(selected->getScaleY(), 0.6, 1e-4);
    // The enlarged card is a separate node; the original hides meanwhile, so the card is not seen
    // twice.
    EXPECT_FALSE(three->isVisible());
    engine::Node* cover = find("CollectionView:huiceng");
    ASSERT_NE(cover, nullptr);
    const engine::Size win = engine::Director::instance().getWinSize();
    const float s = find("CollectionView:")->getScaleX();
    EXPECT_EQ(cover->getPosition(), (engine::Vec2{340, 512}));
    // The cover spans twice the window each way, multiplied by the view's own scale. With a window
    // 1000 wide, a cover picture 100 wide and a view scale of 0.5, the expected scale is 2 * 1000
    // / 100 * 0.5 = 10.
    EXPECT_NEAR(cover->getScaleX(), 2 * win.width / cover->getContentSize().width * s, 1e-3);
    EXPECT_NEAR(cover->getScaleY(), 2 * win.height / cover->getContentSize().height * s, 1e-3);

    // "close" lies outside the enlarged card: the tap still only shrinks it.
    tap("@CollectionView:close");
    advance(0.25);
    // A quarter of a second in, the shrink is still running: the enlarged card exists and its
    // opacity reads 254. After another 0.3 seconds both it and the cover must be gone.
    ASSERT_NE(find("CollectionView:selectView"), nullptr);
    EXPECT_EQ(find("CollectionView:selectView")->getOpacity(), 254);
    advance(0.3);
    EXPECT_EQ(find("CollectionView:selectView"), nullptr);
    EXPECT_EQ(find("CollectionView:huiceng"), nullptr);
    EXPECT_TRUE(three->isVisible());
    EXPECT_EQ(three->getPosition(), place);
    // The album is still open, so the tap aimed at "close" did not reach that button.
    EXPECT_NE(find("%CollectionView:"), nullptr);
}

TEST_F(CollectionAlbum, ATapDuringTheShrinkHasNoFurtherEffect) {
    options.storeSeeds = {{"collection3_open", "true"}};
    bootInTrophyRoom();
    openAlbum();
    tap("@CollectionView:card#3");
    advance(0.6);
    tap("10,10");
    // Stops partway through the shrink, so the next two taps arrive while the card is still
    // moving.
    advance(0.1);
    // On the shrinking card itself, and on "close".
    tap("@CollectionView:selectView");
    tap("@CollectionView:close");
    engine::Node* selected = find("CollectionView:selectView");
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->getOpacity(), 254);
    advance(0.4);
    EXPECT_EQ(find("CollectionView:selectView"), nullptr);
    EXPECT_EQ(find("CollectionView:huiceng"), nullptr);
    EXPECT_TRUE(card(3)->isVisible());
    // One of the extra taps was on "close", so an album that is still open shows that it was
    // ignored.
    EXPECT_NE(find("%CollectionView:"), nullptr);

    // Enlarged again at once, the card stays so: no second shrink was left pending to undo it.
    tap("@CollectionView:card#3");
    // The wait is longer than a whole shrink, so a leftover one would have removed the enlarged
    // card by the time of the checks.
    advance(0.6);
    EXPECT_NE(find("CollectionView:selectView"), nullptr);
    EXPECT_NE(find("CollectionView:huiceng"), nullptr);
    EXPECT_FALSE(card(3)->isVisible());
    tap("10,10");
    advance(0.6);
    EXPECT_EQ(find("CollectionView:selectView"), nullptr);
    EXPECT_TRUE(card(3)->isVisible());
}

TEST_F(CollectionAlbum, ClosedCardsIgnoreTapsTheAlbumSwallowsTouchesAndCloseEndsIt) {
    options.storeSeeds = {{"collection3_open", "true"}};
    bootInTrophyRoom();
    openAlbum();
    advance(3.0); // the balloons are gone
    effects();
    tap("@CollectionView:card#1");
    // An open card is fully enlarged after this time, so finding no enlarged card now means the
    // tap did nothing, not that the check came too early.
    advance(0.6);
    EXPECT_EQ(find("CollectionView:selectView"), nullptr);
    EXPECT_TRUE(card(1)->isVisible());
    // The settings button lies outside the album panel, under its grey cover.
    tap("@button:panel_menu/mainbtn_set_on");
    advance(0.5);
    EXPECT_FALSE(ToviButtonLayer::getInstance()->isPanelOpen());
    EXPECT_TRUE(effects().empty());
    tap("@CollectionView:close");
    EXPECT_EQ(find("%CollectionView:"), nullptr);
    // The UI layer must be left empty, since any remainder of the album there could go on taking
    // touches.
    EXPECT_TRUE(ToviUiLayer::getInstance()->getChildren().empty());
    // The same tap that was swallowed above now opens the panel, which shows that the album alone
    // had been blocking it.
    tap("@button:panel_menu/mainbtn_set_on");
    advance(0.5);
    EXPECT_TRUE(ToviButtonLayer::getInstance()->isPanelOpen());
}
