// The icon list: scrolling, tapping and pulling icons out of vertical and horizontal strips,
// locked icons, replacing the strip, the cell sizes, the slide of the panel and the opening
// scroll. A small panel of its own (tests/game/data/kit_test) stands in for the dress-up
// step's list.
#include "GameFixture.h"
#include "TestIconList.h"

#include "kit/ToviListView.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviReaderManager.h"
#include "shell/ToviScreenManager.h"
#include "shell/ToviUiLayer.h"

#include <engine/FileUtils.h>
#include <engine/Sprite.h>

#include <sstream>

using engine::Node;
using engine::RefPtr;
using engine::Size;
using engine::TableView;
using engine::Touch;
using engine::Vec2;
using engine::WeakRef;

// Gives each test a booted game with an empty list on the UI layer. A test makes its icons with
// pictureIcons or sizedIcons, hands them over through show, then drives the list with touches and
// reads what it chose from list->chosen.
class IconList : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        boot();
        advance(3.0);
        // The path has to be known before the list is created, because the panel lies in this test
        // folder.
        engine::FileUtils::instance().addSearchPath(TOVI_SOURCE_DIR "/tests/game/data");
        list = TestList::create();
        ToviUiLayer::getInstance()->addChild(list);
        advance(0.1);
    }

    // Icons 0..n-1 with the colour pictures (120 x 120, so 153.6 x 153.6 icons), or of the
    // given sizes without pictures.
    std::vector<RefPtr<ToviListIconView>> pictureIcons(int n, int firstNum = 0) {
        std::vector<RefPtr<ToviListIconView>> icons;
        for (int i = 0; i < n; ++i) {
            auto icon = TestIcon::create();
            icon->setIconName("kit_test_icon");
            icon->setIconNum(firstNum + i);
            icon->setListView(list);
            // Nine pictures are used in turn, so a tenth icon would show picture 0 again.
            icon->addFile("4/ui/yachiyanse_ui" + std::to_string(i % 9) + ".png", nullptr);
            icons.push_back(icon);
        }
        return icons;
    }
    // Without addFile there is no picture to give an icon its size and anchor, so both are set by
    // hand. The centre anchor matters for the test that expects an icon's position to be the
    // middle of its cell.
    std::vector<RefPtr<ToviListIconView>> sizedIcons(const std::vector<Size>& sizes) {
        std::vector<RefPtr<ToviListIconView>> icons;
        for (size_t i = 0; i < sizes.size(); ++i) {
            auto icon = TestIcon::create();
            icon->setIconNum(static_cast<int>(i));
            icon->setListView(list);
            icon->setAnchorPoint({0.5f, 0.5f});
            icon->setContentSize(sizes[i]);
            icons.push_back(icon);
        }
        return icons;
    }
    // Takes the icons by value and moves them on, so a caller that moves its vector in keeps no
    // reference of its own. Time passes at the end because the tests read places and cells right
    // after this call.
    void show(std::vector<RefPtr<ToviListIconView>> icons, LIST_DIRECTION dir, bool droped = true) {
        list->addIconView(std::move(icons), dir);
        list->setIsDroped(droped);
        advance(0.1);
    }
    // The pointer is borrowed from the list and is good only until the strip is replaced. A wrong
    // index throws, as at() checks it.
    ToviListIconView* icon(size_t i) const { return list->getIcons().at(i).get(); }
    // Down on the icon, moves in steps of at most 10 to its centre + offset, up there.
    void gesture(const Node* node, Vec2 offset) {
        // The centre is read once, before the press, because the icon may scroll or be hidden
        // while the finger moves.
        const Vec2 from = worldOf(node);
        run("down " + point(from));
        // An offset of (100, 0) gives 10 moves of 10, and a length of 65 gives 7 moves of about
        // 9.3. A zero offset still gives one move.
        const int steps = std::max(1, static_cast<int>(std::ceil(offset.length() / 10.0f)));
        for (int i = 1; i <= steps; ++i)
            run("move " + point(from + offset * (static_cast<float>(i) / steps)));
        run("up " + point(from + offset));
    }
    // The picture that follows the finger lives on the effect layer, not in the list. The result
    // is null while there is none.
    Node* copy() const { return ToviEffectLayer::getInstance()->getChildByName("drop_view"); }
    // The colour is on the picture inside the icon, not on the icon view itself.
    engine::Color3B tint(size_t i) const { return icon(i)->getChildByName("icon")->getColor(); }

    RefPtr<TestList> list;
};

TEST_F(IconList, AVerticalStripPullsAnIconOutOnlyAfterMoreThanSixtyUnitsSideways) {
    show(pictureIcons(4), LIST_VERTICAL);
    struct Case {
        Vec2 offset;
        bool pulls;
    };
    // Exactly 60 units is still no pull and 61 is one, to either side. The last case shows that a
    // move of 30 along the strip at the same time does not prevent it.
    for (const Case& c : {Case{{60, 0}, false}, Case{{-60, 0}, false}, Case{{61, 0}, true},
                          Case{{-61, 0}, true}, Case{{-61, -30}, true}}) {
        SCOPED_TRACE(point(c.offset));
        list->chosen.clear();
        const Vec2 offsetBefore = list->getTable()->getContentOffset();
        Node* first = icon(0);
        const Vec2 from = worldOf(first);
        run("down " + point(from));
        // Six equal steps keep the finger under the limit until the last one: with 61 the fifth
        // step is at about 50.8.
        for (int i = 1; i <= 6; ++i)
            run("move " + point(from + c.offset * (i / 6.0f)));
        EXPECT_EQ(copy() != nullptr, c.pulls);
        // The icon in the strip is hidden while its copy is out, so the two are not seen together.
        EXPECT_EQ(first->isVisible(), !c.pulls);
        if (!c.pulls) {
            EXPECT_EQ(list->getTable()->getContentOffset(), offsetBefore)
                << "a sideways move does not scroll";
        }
        run("up " + point(from + c.offset));
        // A pulled-out icon is chosen; a sideways move that did not pull is no tap either.
        EXPECT_EQ(list->chosen, c.pulls ? std::vector<int>{0} : std::vector<int>{});
        // Enough time for the copy to fly back and go, so the next case starts with the icon in
        // its place again.
        advance(0.35);
        EXPECT_EQ(copy(), nullptr);
        EXPECT_TRUE(first->isVisible());
    }
}

// Here the pull is upwards, across the strip, and y grows upwards: +61 pulls while -61 and -300 do
// not. The sideways part scrolls on its own, so the case (-40, 61) does both.
TEST_F(IconList, AHorizontalStripNeverPullsOnAMoveDownAndScrollsInstead) {
    show(pictureIcons(5), LIST_HORIZONTAL);
    TableView* table = list->getTable();
    ASSERT_EQ(table->getDirection(), TableView::Direction::Horizontal);
    struct Case {
        Vec2 offset;
        bool pulls;
        float scrolled; // along x
    };
    for (const Case& c :
         {Case{{0, -61}, false, 0}, Case{{0, -300}, false, 0}, Case{{-100, -200}, false, -100},
          Case{{-61, 0}, false, -61}, Case{{0, 61}, true, 0}, Case{{-40, 61}, true, -40}}) {
        SCOPED_TRACE(point(c.offset));
        list->chosen.clear();
        // The largest offset is the start of a horizontal strip. Going back there puts icon 0 in
        // view again after a case that scrolled.
        table->setContentOffset(table->maxContainerOffset());
        const float before = table->getContentOffset().x;
        const Vec2 from = worldOf(icon(0));
        run("down " + point(from));
        for (int i = 1; i <= 10; ++i)
            run("move " + point(from + c.offset * (i / 10.0f)));
        EXPECT_EQ(copy() != nullptr, c.pulls);
        // The finger's first 7 units count as a tap, so the strip follows the rest.
        if (c.scrolled != 0) {
            // The case names the finger's whole way, and the strip falls up to 7 units short of
            // it: for -61 it ends near -54. The tolerance of 7.5 covers that gap.
            EXPECT_NEAR(table->getContentOffset().x - before, c.scrolled, 7.5f);
        }
        run("up " + point(from + c.offset));
        EXPECT_EQ(list->chosen, c.pulls ? std::vector<int>{0} : std::vector<int>{});
        advance(0.6);
    }
}

TEST_F(IconList, APulledOutIconLetGoAnywhereIsChosenLikeATap) {
    show(pictureIcons(3), LIST_VERTICAL);
    // The chosen icon is marked by this tint, and the others are white.
    const engine::Color3B grey = ToviListIconView::kChosenColor;
    const engine::Color3B white = engine::Color3B::white();

    run("tap " + point(worldOf(icon(1))));
    EXPECT_EQ(list->chosen, (std::vector<int>{1}));
    EXPECT_EQ(tint(0), white);
    EXPECT_EQ(tint(1), grey);

    // Pulled out of the strip and let go over the middle of the window.
    const Vec2 from = worldOf(icon(0));
    run("down " + point(from));
    // The first move stays inside the limit of 60 and the second, at 70, goes beyond it.
    run("move " + point(from + Vec2{-30, 0}));
    run("move " + point(from + Vec2{-70, 0}));
    ASSERT_NE(copy(), nullptr);
    // The cast is not checked at run time, so it relies on the copy being a Sprite.
    auto* dragged = static_cast<engine::Sprite*>(copy());
    EXPECT_EQ(dragged->getFileName(), icon(0)->getFileName());
    run("move 300,200");
    // The centre of the copy sits right under the finger, wherever in the window that is.
    EXPECT_NEAR(worldOf(copy()).x, 300, 1e-3);
    EXPECT_NEAR(worldOf(copy()).y, 200, 1e-3);
    run("up 300,200");
    // The list was not cleared after the tap, so the 0 comes behind the earlier 1.
    EXPECT_EQ(list->chosen, (std::vector<int>{1, 0}));
    EXPECT_EQ(tint(0), grey);
    // Choosing icon 0 also takes the tint off icon 1, so one icon at a time is marked.
    EXPECT_EQ(tint(1), white);
    EXPECT_EQ(tint(2), white);
    ASSERT_NE(copy(), nullptr);
    EXPECT_FALSE(copy()->isVisible()) << "the copy is hidden and flies back";
    advance(0.35);
    EXPECT_EQ(copy(), nullptr);
    EXPECT_TRUE(icon(0)->isVisible());
}

TEST_F(IconList, LockedIconsAndIconsWithANegativeNumberAreNeverPulledOut) {
    auto icons = pictureIcons(3, -1); // numbers -1, 0, 1
    // The lock is set before the hand-over, since the vector is moved away in the next line.
    icons[2]->setIsLock(true);
    show(std::move(icons), LIST_VERTICAL);
    struct Case {
        size_t index;
        bool droped;
        bool pulls;
    };
    // Index 2 is locked, index 0 has the number -1, and index 1 is first tried with pulling
    // switched off. The last case is the control: the same icon and gesture do pull once it is
    // switched on.
    for (const Case& c :
         {Case{2, true, false}, Case{0, true, false}, Case{1, false, false}, Case{1, true, true}}) {
        SCOPED_TRACE(c.index);
        list->setIsDroped(c.droped);
        list->chosen.clear();
        // A way of 100 is far beyond the limit of 60, so a missing pull can't be blamed on the
        // distance.
        gesture(icon(c.index), {100, 0});
        EXPECT_EQ(list->chosen.size(), c.pulls ? 1u : 0u);
        advance(0.35);
    }
    // A tap chooses the icon with a negative number; a tap on the locked one never chooses it.
    list->chosen.clear();
    run("tap " + point(worldOf(icon(0))));
    run("tap " + point(worldOf(icon(2))));
    // The list reports the icon's number and not its index, which is why index 0 appears as -1.
    EXPECT_EQ(list->chosen, (std::vector<int>{-1}));
}

TEST_F(IconList, ReplacingTheStripReleasesTheOldIconsAndShowsTheNewOnesInTheirOrder) {
    // Weak references watch the old icons without keeping them alive. The inner block and the move
    // make sure that the test holds no strong one either.
    std::vector<WeakRef<ToviListIconView>> old;
    {
        auto icons = pictureIcons(4);
        for (auto& i : icons)
            old.emplace_back(i.get());
        show(std::move(icons), LIST_VERTICAL);
    }
    WeakRef<TableView> oldTable(list->getTable());
    auto fresh = sizedIcons({{120, 120}, {120, 130}, {120, 140}});
    // The plain pointers are taken before the move, because the vector no longer holds the icons
    // afterwards. The list keeps them alive from then on.
    std::vector<ToviListIconView*> order;
    for (auto& i : fresh)
        order.push_back(i.get());
    list->addIconView(std::move(fresh), LIST_HORIZONTAL);
    advance(0.1);
    // A null here means that neither the list, its old table nor a cell still holds the icon.
    for (auto& gone : old)
        EXPECT_EQ(gone.get(), nullptr);
    EXPECT_EQ(oldTable.get(), nullptr);
    TableView* table = list->getTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getDirection(), TableView::Direction::Horizontal);
    for (size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list->getIcons()[i].get(), order[i]);
        engine::TableViewCell* cell = table->cellAtIndex(i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(order[i]->getParent(), cell);
    }
    // The tap shows that touches reach the new icons too: sizedIcons numbers them from 0, so index
    // 1 reports 1.
    run("tap " + point(worldOf(order[1])));
    EXPECT_EQ(list->chosen, (std::vector<int>{1}));
}

TEST_F(IconList, ACellIsAtLeastOneHundredAlongTheStripAndAsWideAsTheStripAcrossIt) {
    // Along a horizontal strip the widths 60, 150 and 100 become 100, 150 and 100. Along a
    // vertical one the heights 40, 170 and 99.5 become 100, 170 and 100. The other side is the
    // full 400 or 300 of the strip area.
    const std::vector<Size> sizes{{60, 40}, {150, 170}, {100, 99.5f}};
    struct Case {
        LIST_DIRECTION dir;
        std::vector<Size> cells;
    };
    // The strip area "quyu" is 300 x 400.
    for (const Case& c : {Case{LIST_HORIZONTAL, {{100, 400}, {150, 400}, {100, 400}}},
                          Case{LIST_VERTICAL, {{300, 100}, {300, 170}, {300, 100}}}}) {
        SCOPED_TRACE(c.dir);
        show(sizedIcons(sizes), c.dir);
        for (size_t i = 0; i < sizes.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(list->getIconSize(i), c.cells[i]);
            engine::TableViewCell* cell = list->getTable()->cellAtIndex(i);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->getContentSize(), c.cells[i]);
            // The icon keeps to the middle even where the cell is larger than it: icon 1 lies at
            // (75, 200) in its horizontal cell of 150 x 400.
            EXPECT_EQ(icon(i)->getPosition(), (Vec2{c.cells[i].width / 2, c.cells[i].height / 2}));
        }
    }
}

TEST_F(IconList, APictureIconIsLargerThanItsPictureAndAPictureAddedLaterLiesOverTheFirst) {
    auto icon = TestIcon::create();
    icon->addFile("4/ui/yachiyanse_ui1.png", nullptr);
    EXPECT_EQ(icon->getFileName(), "4/ui/yachiyanse_ui1.png");
    // A picture of 120 makes an icon of 153.6, and the picture's centre lies at half of that,
    // 76.8.
    EXPECT_NEAR(icon->getContentSize().width, 120 * 1.28, 1e-3);
    EXPECT_EQ(icon->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    Node* picture = icon->getChildByName("icon");
    ASSERT_NE(picture, nullptr);
    EXPECT_NEAR(picture->getPositionX(), 120 * 0.64, 1e-3);
    icon->addFile("4/ui/yachitietu_ui2.png", nullptr);
    // The name is that of the picture added last, although the size still comes from the first.
    EXPECT_EQ(icon->getFileName(), "4/ui/yachitietu_ui2.png");
    EXPECT_NEAR(icon->getContentSize().width, 120 * 1.28, 1e-3) << "the second layer keeps the icon's size";
    // The second picture is a child of the first one, not of the icon, and (60, 60) is the middle
    // of that 120 x 120 parent.
    ASSERT_EQ(picture->getChildrenCount(), 1u);
    EXPECT_EQ(picture->getChildren()[0]->getPosition(), (Vec2{60, 60}));

    // A run-time picture: shown at half the small scale, the icon an eighth of its size.
    auto face = TestIcon::create();
    // The texture is borrowed from the picture above, so it is 120 wide as well, and the icon
    // comes out at 15.
    auto texture = static_cast<engine::Sprite*>(picture)->getTexture();
    face->addFile("face.png", texture);
    Node* shown = face->getChildByName("icon");
    ASSERT_NE(shown, nullptr);
    // The small scale depends on the screen, so the expected value is worked out here and not
    // written as a number.
    EXPECT_FLOAT_EQ(shown->getScale(), 0.5f / ToviScreenManager::getScreenSmallScale());
    EXPECT_NEAR(face->getContentSize().width, 120 * 0.125, 1e-3);
}

TEST_F(IconList, ThePanelSlidesOutByTheBackgroundsSizeAndBackToWhereItEntered) {
    Node* ui = list->getUINode();
    const Vec2 shown = ui->getPosition();
    EXPECT_EQ(list->getShownPosition(), shown);
    // No icons have been added yet. The call must then leave the panel alone instead of hiding it.
    list->onListVisible(false, 1);
    advance(0.5);
    EXPECT_TRUE(list->isVisible()) << "no strip, no slide";
    EXPECT_EQ(ui->getPosition(), shown);

    struct Case {
        LIST_DIRECTION dir;
        int side;
        Vec2 away;
    };
    // The background "bg" is 320 x 480.
    for (const Case& c : {Case{LIST_VERTICAL, 1, {-320, 0}}, Case{LIST_VERTICAL, 0, {320, 0}},
                          Case{LIST_VERTICAL, 2, {320, 0}}, Case{LIST_HORIZONTAL, 1, {0, -480}}}) {
        SCOPED_TRACE(testing::Message() << c.dir << " " << c.side);
        show(pictureIcons(2), c.dir);
        list->onListVisible(false, c.side);
        advance(0.05);
        EXPECT_NEAR(ui->getPositionX(), shown.x, 0.01) << "it waits 0.1 s";
        EXPECT_NEAR(ui->getPositionY(), shown.y, 0.01);
        advance(0.6);
        EXPECT_NEAR(ui->getPositionX(), shown.x + c.away.x, 0.01);
        EXPECT_NEAR(ui->getPositionY(), shown.y + c.away.y, 0.01);
        // The panel is hidden only after the slide, so the way out can be seen.
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(list->getIcons().size(), 2u) << "a hidden panel keeps its icons";
        // On the way back the order is reversed: the panel is visible at once and then slides in.
        list->onListVisible(true, c.side);
        EXPECT_TRUE(list->isVisible());
        advance(0.55);
        // The place is compared with the one read before the first case, so slides that added up a
        // small error would show over the four rounds.
        EXPECT_NEAR(ui->getPositionX(), shown.x, 0.01);
        EXPECT_NEAR(ui->getPositionY(), shown.y, 0.01);
    }
}

TEST_F(IconList, TheOpeningScrollShowsTheFarEndAndComesBackToTheStartInHalfASecond) {
    for (LIST_DIRECTION dir : {LIST_VERTICAL, LIST_HORIZONTAL}) {
        SCOPED_TRACE(dir);
        show(pictureIcons(6), dir);
        TableView* table = list->getTable();
        const bool vertical = dir == LIST_VERTICAL;
        // The two directions count their offsets the opposite way: a vertical strip starts at the
        // smallest offset, a horizontal one at the largest.
        const Vec2 farEnd = vertical ? table->maxContainerOffset() : table->minContainerOffset();
        const Vec2 start = vertical ? table->minContainerOffset() : table->maxContainerOffset();
        // If the icons fitted into the strip, both ends would be the same and the checks below
        // would prove nothing. Six icons of 153.6 make about 922, more than the 400 or 300 in
        // view.
        ASSERT_NE(farEnd, start);
        EXPECT_EQ(table->getContentOffset(), start) << "a new strip shows its start";
        list->onRunEndSlideStart();
        EXPECT_EQ(table->getContentOffset(), farEnd);
        // The table has cells only for what is in view, so the jump to the far end takes the first
        // cell away.
        EXPECT_EQ(table->cellAtIndex(0), nullptr) << "the first icon is out of view";
        advance(0.25);
        EXPECT_NE(table->getContentOffset(), farEnd);
        EXPECT_NE(table->getContentOffset(), start);
        // Together with the 0.25 above this makes 0.55 seconds, just past the end of the scroll.
        advance(0.3);
        EXPECT_EQ(table->getContentOffset(), start);
        ASSERT_NE(table->cellAtIndex(0), nullptr);
        EXPECT_EQ(icon(0)->getParent(), table->cellAtIndex(0)) << "the icon moved into its new cell";
    }
}
