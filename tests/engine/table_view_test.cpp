// The scrolling table: cell placement and reuse, offsets and limits, the forwarded touch
// gesture (tap, drag, bounce), animated offsets, reloads and clipping.
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/SdlRenderer.h"
#include "engine/TableView.h"

#include <gtest/gtest.h>

#include <set>

using namespace engine;

namespace {

// Square cells of the given extents; remembers what the table asked.
class ListSource : public TableViewDataSource {
public:
    explicit ListSource(std::vector<float> extents) : extents(std::move(extents)) {}
    Size tableCellSizeForIndex(TableView&, size_t i) override { return {extents[i], extents[i]}; }
    // Tries the table's reuse queue first and creates a cell only when that yields null, so
    // scrolling can recycle cells instead of making new ones.
    RefPtr<TableViewCell> tableCellAtIndex(TableView& table, size_t i) override {
        RefPtr<TableViewCell> cell = table.dequeueCell();
        if (!cell)
            cell = TableViewCell::create();
        // Set for reused cells too, since a recycled cell may come from an index with another
        // extent.
        cell->setContentSize({extents[i], extents[i]});
        asked.push_back(i);
        return cell;
    }
    size_t numberOfCellsInTableView(TableView&) override { return extents.size(); }

    // Public so that a test can change the list in place; the tests follow such a change with
    // reloadData().
    std::vector<float> extents;
    // Keeps the order of the requests and any repeats, so a comparison also catches an index asked
    // for twice.
    std::vector<size_t> asked;
};

class Recorder : public TableViewDelegate {
public:
    // Stores the index rather than the cell, because the same cell object can later stand for
    // another index.
    void tableCellTouched(TableView&, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
    void scrollViewDidScroll(TableView& t) override { offsets.push_back(t.getContentOffset()); }
    std::vector<size_t> touched;
    std::vector<Vec2> offsets;
};

class TableViewTest : public ::testing::Test {
protected:
    // Starts from a fresh Director with a running scene, so a table added to the scene enters at
    // once and loads its cells without a frame being advanced.
    void SetUp() override {
        Director::reset();
        scene = Scene::create();
        Director::instance().runWithScene(scene);
    }
    void TearDown() override { Director::reset(); }

    // A 100 × 250 view at (50, 40) with ten cells of 100, filled from the top down.
    RefPtr<TableView> makeTable(ListSource& source, TableView::Direction dir = TableView::Direction::Vertical,
                                TableView::VerticalFillOrder order = TableView::VerticalFillOrder::TopDown,
                                Size view = {100, 250}) {
        // Everything is configured before addChild(), because entering the running scene triggers
        // the first load, which then already uses the right direction and fill order.
        auto table = TableView::create(&source, view);
        table->setDirection(dir);
        table->setVerticalFillOrder(order);
        table->setDelegate(&recorder);
        table->setPosition(50, 40);
        scene->addChild(table);
        return table;
    }

    // A set makes the comparison independent of the order in which the table keeps its cells.
    static std::set<size_t> inUse(const TableView& t) {
        std::set<size_t> out;
        for (auto& c : t.usedCells())
            out.insert(c->getIdx());
        return out;
    }

    // A whole gesture: down at `from`, moves in steps of at most 5 to `to`, then up.
    void drag(TableView& t, Vec2 from, Vec2 to, bool release = true) {
        Touch touch(0, from);
        // A failed assertion here leaves only this helper, not the calling test.
        ASSERT_TRUE(t.onTouchBegan(&touch, nullptr));
        // A drag of 80 units gives 16 moves; the lower bound of 1 makes even a very short drag
        // send a move.
        const int steps = std::max(1, static_cast<int>(from.distance(to) / 5.0f));
        for (int i = 1; i <= steps; ++i) {
            // Each position is computed from the start instead of added up, so the last step has
            // the factor 1 and ends at `to` without gathered rounding errors.
            touch.moveTo(from + (to - from) * (static_cast<float>(i) / steps));
            t.onTouchMoved(&touch, nullptr);
        }
        // With release set to false the finger stays down, so the offset can be read before the
        // end of the touch starts a bounce.
        if (release)
            t.onTouchEnded(&touch, nullptr);
    }

    RefPtr<Scene> scene;
    Recorder recorder;
};

} // namespace

TEST_F(TableViewTest, CellsInViewAreMadeAndPlacedFromTheListStart) {
    struct Case {
        const char* name;
        TableView::Direction dir;
        TableView::VerticalFillOrder order;
        std::set<size_t> visible;
        Vec2 cell1; // lower-left corner of cell 1 in the table's space
        Size view, content;
    };
    // A view of 250 shows two and a half cells of 100, hence three in use. Top-down, cell 1 spans
    // 800..900 in the content and the starting offset is 250 - 1000 = -750, which puts its lower
    // edge at 50. Bottom-up and horizontal lists start at offset 0, so cell 1 stays at 100.
    const Case cases[] = {
        {"top-down",
         TableView::Direction::Vertical,
         TableView::VerticalFillOrder::TopDown,
         {0, 1, 2},
         {0, 50},
         {100, 250},
         {100, 1000}},
        {"bottom-up",
         TableView::Direction::Vertical,
         TableView::VerticalFillOrder::BottomUp,
         {0, 1, 2},
         {0, 100},
         {100, 250},
         {100, 1000}},
        {"horizontal",
         TableView::Direction::Horizontal,
         TableView::VerticalFillOrder::TopDown,
         {0, 1, 2},
         {100, 0},
         {250, 100},
         {1000, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListSource source(std::vector<float>(10, 100.0f));
        auto table = makeTable(source, c.dir, c.order, c.view);
        EXPECT_EQ(inUse(*table), c.visible);
        ASSERT_NE(table->cellAtIndex(1), nullptr);
        // Subtracting the position is enough to get from world space to the table's space here, as
        // the table is neither scaled nor rotated.
        const Vec2 at = table->getContainer()->convertToWorldSpace(table->cellAtIndex(1)->getPosition()) -
                        table->getPosition();
        EXPECT_NEAR(at.x, c.cell1.x, 1e-3);
        EXPECT_NEAR(at.y, c.cell1.y, 1e-3);
        EXPECT_EQ(table->cellAtIndex(5), nullptr);
        EXPECT_EQ(table->getScrollContentSize(), c.content);
        // The source lives only for this pass of the loop, so the scene must not keep the table
        // beyond it.
        table->removeFromParent();
    }
}

TEST_F(TableViewTest, TheDataSourceIsNotAskedBeforeTheTableLoadsOrEnters) {
    ListSource source(std::vector<float>(10, 100.0f));
    auto table = TableView::create(&source, {100, 250});
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TopDown);
    // Creating the table and choosing a fill order must not query the source; only entering the
    // scene does.
    EXPECT_TRUE(source.asked.empty());
    scene->addChild(table);
    EXPECT_EQ(source.asked, (std::vector<size_t>{0, 1, 2}));
}

TEST_F(TableViewTest, CellsThatScrollOutAreReusedForTheIndicesComingIn) {
    ListSource source(std::vector<float>(10, 100.0f));
    auto table = makeTable(source);
    // The first cells are held, so that no new cell can take the address of a freed one.
    const auto held = table->usedCells();
    std::set<TableViewCell*> first;
    for (auto& c : held)
        first.insert(c.get());
    // The offset becomes -250, so content y 250..500 is in view: cell 5 at 400..500, cell 6 at
    // 300..400 and half of cell 7. None of the old indices remains, so all three cells must be
    // given back before the new ones are requested.
    table->setContentOffset(table->minContainerOffset() + Vec2{0, 500});
    EXPECT_EQ(inUse(*table), (std::set<size_t>{5, 6, 7}));
    std::set<TableViewCell*> now;
    for (auto& c : table->usedCells())
        now.insert(c.get());
    EXPECT_EQ(now, first);
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    // Recycled cells must not pile up as children of the container.
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 3u);
}

TEST_F(TableViewTest, ATapReachesCellTouchedAndTouchesOutsideTheViewAreRefused) {
    struct Case {
        const char* name;
        Vec2 at;
        bool accepted;
        std::vector<size_t> touched;
    };
    // The view spans x 50..150, y 40..290; cell 0 is the top 100 units.
    const Case cases[] = {
        {"top cell", {100, 250}, true, {0}},
        {"second cell", {100, 150}, true, {1}},
        {"partly shown third cell", {60, 45}, true, {2}},
        {"left of the view", {40, 150}, false, {}},
        {"above the view", {100, 300}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListSource source(std::vector<float>(10, 100.0f));
        auto table = makeTable(source);
        // The recorder is shared by all cases, so taps of the previous one must go first.
        recorder.touched.clear();
        Touch touch(0, c.at);
        EXPECT_EQ(table->onTouchBegan(&touch, nullptr), c.accepted);
        // Sent even after a refused begin: the end of a touch that the table never accepted must
        // not count as a tap.
        table->onTouchEnded(&touch, nullptr);
        EXPECT_EQ(recorder.touched, c.touched);
        table->removeFromParent();
    }
}

TEST_F(TableViewTest, AHiddenTableOrAncestorRefusesTouches) {
    ListSource source(std::vector<float>(10, 100.0f));
    auto holder = Node::create();
    scene->addChild(holder);
    auto table = TableView::create(&source, {100, 250});
    holder->addChild(table);
    Touch touch(0, {50, 50});
    holder->setVisible(false);
    EXPECT_FALSE(table->onTouchBegan(&touch, nullptr));
    holder->setVisible(true);
    table->setVisible(false);
    EXPECT_FALSE(table->onTouchBegan(&touch, nullptr));
    table->setVisible(true);
    // The same touch at the same point is now accepted, which shows that visibility alone caused
    // the refusals above.
    EXPECT_TRUE(table->onTouchBegan(&touch, nullptr));
}

TEST_F(TableViewTest, ADragPastTheThresholdClearsTheTouchedCellAndScrolls) {
    ListSource source(std::vector<float>(10, 100.0f));
    auto table = makeTable(source);
    const Vec2 start = table->getContentOffset();
    Touch touch(0, {100, 150});
    ASSERT_TRUE(table->onTouchBegan(&touch, nullptr));
    ASSERT_NE(table->getTouchedCell(), nullptr);
    touch.moveTo({104, 155});
    table->onTouchMoved(&touch, nullptr);
    EXPECT_NE(table->getTouchedCell(), nullptr) << "a small wobble is still a tap";
    EXPECT_EQ(table->getContentOffset(), start);
    // The finger is now 40 above its starting point, and the offset must move by all 40, including
    // the 5 that the wobble had not scrolled. The 30 in x is dropped, since the list is vertical.
    touch.moveTo({130, 190});
    table->onTouchMoved(&touch, nullptr);
    EXPECT_EQ(table->getTouchedCell(), nullptr);
    EXPECT_NEAR(table->getContentOffset().y, start.y + 40, 1e-3) << "the content follows the finger";
    EXPECT_EQ(table->getContentOffset().x, start.x) << "only along the direction";
    table->onTouchEnded(&touch, nullptr);
    EXPECT_TRUE(recorder.touched.empty());
    EXPECT_FALSE(recorder.offsets.empty());
}

TEST_F(TableViewTest, AScaledTableScrollsByTheFingerMovementInItsOwnUnits) {
    ListSource source(std::vector<float>(10, 100.0f));
    auto table = makeTable(source);
    table->setScale(2.0f);
    const Vec2 start = table->getContentOffset();
    // At scale 2 a finger path of 80 world units is 40 units in the table. The touch is not
    // released, so the offset is read in mid-drag.
    drag(*table, {100, 100}, {100, 180}, false);
    EXPECT_NEAR(table->getContentOffset().y, start.y + 40, 1e-3);
}

TEST_F(TableViewTest, AfterADragTheOffsetBouncesBackInsideTheLimits) {
    struct Case {
        const char* name;
        Vec2 from, to;
        bool toMin; // ends at the minimum offset (the start of a top-down list), else the maximum
    };
    // The limits are 250 - 300 = -50 and 0, and the list starts at -50. Dragging down by 80 leaves
    // the range at once; dragging up by 220 uses up the 50 available and goes on past 0.
    const Case cases[] = {
        {"pulled down past the start", {100, 200}, {100, 120}, true},
        {"pushed up past the end", {100, 60}, {100, 280}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListSource source(std::vector<float>(3, 100.0f)); // 300 in a 250 view: 50 to scroll
        auto table = makeTable(source);
        drag(*table, c.from, c.to);
        const Vec2 limit = c.toMin ? table->minContainerOffset() : table->maxContainerOffset();
        EXPECT_NE(table->getContentOffset(), limit);
        // The finger is already up, so what still counts as scrolling is the bounce back.
        EXPECT_TRUE(table->isScrolling());
        Director::instance().advance(0.3);
        EXPECT_FALSE(table->isScrolling());
        EXPECT_NEAR(table->getContentOffset().y, limit.y, 1e-4);
        table->removeFromParent();
    }
}

TEST_F(TableViewTest, ACancelledTouchIsNoTapButStillBounces) {
    ListSource source(std::vector<float>(10, 100.0f));
    auto table = makeTable(source);
    Touch touch(0, {100, 250});
    ASSERT_TRUE(table->onTouchBegan(&touch, nullptr));
    // Moving down by 50 from the start of the list pulls the offset below its minimum of -750, so
    // there is something to bounce back from.
    touch.moveTo({100, 200});
    table->onTouchMoved(&touch, nullptr);
    table->onTouchCancelled(&touch, nullptr);
    EXPECT_TRUE(recorder.touched.empty());
    Director::instance().advance(0.3);
    EXPECT_NEAR(table->getContentOffset().y, table->minContainerOffset().y, 1e-4);
}

TEST_F(TableViewTest, LimitsSpanTheContentBeyondTheView) {
    struct Case {
        const char* name;
        TableView::Direction dir;
        size_t cells;
        Vec2 min, max;
    };
    // The minimum is the view extent minus the content extent: 250 - 1000 = -750 vertically, 100 -
    // 1000 = -900 horizontally. Two cells fill only 200 of 250, so both limits become 50, which
    // holds the short list against the top edge.
    const Case cases[] = {
        {"long vertical list", TableView::Direction::Vertical, 10, {0, -750}, {0, 0}},
        {"short vertical list keeps its top", TableView::Direction::Vertical, 2, {0, 50}, {0, 50}},
        {"long horizontal list", TableView::Direction::Horizontal, 10, {-900, 0}, {0, 0}},
        {"short horizontal list", TableView::Direction::Horizontal, 1, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListSource source(std::vector<float>(c.cells, 100.0f));
        auto table = makeTable(source, c.dir);
        EXPECT_EQ(table->minContainerOffset(), c.min);
        EXPECT_EQ(table->maxContainerOffset(), c.max);
        // Index 0 of a top-down list is at the upper end of the content, reached at the minimum
        // offset; a horizontal list has it at the left, reached at the maximum.
        EXPECT_EQ(table->getContentOffset(), c.dir == TableView::Direction::Vertical ? c.min : c.max)
            << "a fresh list shows its start";
        table->removeFromParent();
    }
}

TEST_F(TableViewTest, AnOffsetSetInADurationIsReachedAtItsEnd) {
    ListSource source(std::vector<float>(10, 100.0f));
    auto table = makeTable(source, TableView::Direction::Horizontal, TableView::VerticalFillOrder::TopDown,
                           {250, 100});
    table->setContentOffsetInDuration({-600, 0}, 0.5f);
    Director::instance().advance(0.25);
    // Half of the time covers half of the way, within a tolerance of one unit.
    EXPECT_NEAR(table->getContentOffset().x, -300, 1.0);
    Director::instance().advance(0.25);
    EXPECT_EQ(table->getContentOffset(), (Vec2{-600, 0}));
    // At -600 the view covers content x 600..850, which is cells 6 and 7 and half of cell 8.
    EXPECT_EQ(inUse(*table), (std::set<size_t>{6, 7, 8}));
    EXPECT_EQ(recorder.offsets.back(), (Vec2{-600, 0}));
    EXPECT_FALSE(table->isScrolling());
}

TEST_F(TableViewTest, ATouchStopsARunningOffsetAnimation) {
    ListSource source(std::vector<float>(10, 100.0f));
    auto table = makeTable(source, TableView::Direction::Horizontal);
    table->setContentOffsetInDuration({-600, 0}, 0.5f);
    Director::instance().advance(0.1);
    Touch touch(0, {60, 60});
    ASSERT_TRUE(table->onTouchBegan(&touch, nullptr));
    const Vec2 held = table->getContentOffset();
    // Longer than the 0.4 seconds the animation had left, so it would have reached -600 if the
    // touch had not stopped it.
    Director::instance().advance(0.5);
    EXPECT_EQ(table->getContentOffset(), held);
}

TEST_F(TableViewTest, AReloadAsksAgainAndKeepsTheScrolledDistanceInsideTheNewLimits) {
    ListSource source(std::vector<float>(10, 100.0f));
    auto table = makeTable(source);
    table->setContentOffset(table->minContainerOffset() + Vec2{0, 200}); // cells 2..4 in view

    source.extents.assign(20, 100.0f);
    // What is kept is the distance of 200 from the list start, not the raw offset. The minimum is
    // now 250 - 2000 = -1750, so the offset becomes -1550 and cells 2..4 stay in view; the old
    // -550 would show cells 12..14.
    table->reloadData();
    EXPECT_EQ(table->getScrollContentSize().height, 2000);
    EXPECT_EQ(inUse(*table), (std::set<size_t>{2, 3, 4}));

    source.extents.assign(3, 50.0f);
    // The content of 150 is shorter than the view, so both limits are 100 and the scrolled
    // distance of 200 shrinks to nothing.
    table->reloadData();
    EXPECT_EQ(table->getScrollContentSize().height, 150);
    EXPECT_EQ(inUse(*table), (std::set<size_t>{0, 1, 2}));
    EXPECT_EQ(table->getContentOffset(), table->minContainerOffset());
    EXPECT_EQ(table->cellAtIndex(3), nullptr);

    source.extents.clear();
    // An empty list must also detach the cells that were in view.
    table->reloadData();
    EXPECT_TRUE(table->usedCells().empty());
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 0u);
}

namespace {

// A node that draws one flat quad over its content rectangle.
class Quad : public Node {
public:
    void draw(Renderer& r, const AffineTransform& world, float) override {
        const Size s = getContentSize();
        const Vec2 p[4] = {world.apply({0, 0}), world.apply({s.width, 0}), world.apply({s.width, s.height}),
                           world.apply({0, s.height})};
        // Two triangles that share the diagonal from p[0] to p[2], so together they cover the
        // rectangle once, without overlap.
        const Vertex v[6] = {{p[0], {}, {}}, {p[1], {}, {}}, {p[2], {}, {}},
                             {p[0], {}, {}}, {p[2], {}, {}}, {p[3], {}, {}}};
        r.drawTriangles(nullptr, v, 6, BlendMode::Alpha);
    }
};

// Paints nothing; it gathers the bounding box and the total area of the triangles it receives, so
// a test can measure geometry after clipping.
class Bounds : public Renderer {
public:
    void beginFrame() override {}
    void endFrame() override {}
    void drawTriangles(Texture*, const Vertex* v, size_t n, BlendMode) override {
        for (size_t i = 0; i < n; ++i) {
            lo = {std::min(lo.x, v[i].position.x), std::min(lo.y, v[i].position.y)};
            hi = {std::max(hi.x, v[i].position.x), std::max(hi.y, v[i].position.y)};
        }
        // Half the absolute cross product of two edges is a triangle's area, so winding does not
        // matter. Overlapping triangles count twice.
        area += [&] {
            float a = 0;
            for (size_t i = 0; i + 2 < n; i += 3) {
                const Vec2 e1 = v[i + 1].position - v[i].position, e2 = v[i + 2].position - v[i].position;
                a += std::abs(e1.x * e2.y - e1.y * e2.x) / 2;
            }
            return a;
        }();
    }
    // Starts inverted, so the first vertex sets both corners; if nothing is drawn, lo stays above
    // hi.
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    float area = 0;
};

} // namespace

TEST_F(TableViewTest, WhatTheCellsDrawIsClippedToTheView) {
    ListSource source(std::vector<float>(10, 100.0f));
    auto table = makeTable(source);
    auto quad = make<Quad>();
    quad->setContentSize({100, 100});
    table->cellAtIndex(2)->addChild(quad); // shown 40..90 in y: half inside the view
    Bounds bounds;
    table->visit(bounds, AffineTransform::identity(), 1.0f);
    EXPECT_NEAR(bounds.lo.y, 40, 1e-3);
    EXPECT_NEAR(bounds.hi.y, 90, 1e-3);
    // The unclipped quad would measure 10000. The area also catches clipped pieces that overlap or
    // leave a gap, which the bounds alone would miss.
    EXPECT_NEAR(bounds.area, 100 * 50, 1e-2);
}

namespace {

class NodeDelegate : public Node, public TableViewDelegate {
public:
    void tableCellTouched(TableView&, TableViewCell*) override { ++*taps; }
    // Points to a counter outside the node, so the count can still be read once the node is gone.
    // It must be set before the first tap, which dereferences it unchecked.
    int* taps = nullptr;
};

} // namespace

TEST_F(TableViewTest, ADelegateNodeThatIsGoneIsNoLongerCalled) {
    ListSource source(std::vector<float>(10, 100.0f));
    auto table = makeTable(source);
    int taps = 0;
    auto delegate = make<NodeDelegate>();
    delegate->taps = &taps;
    table->setDelegate(delegate.get());
    Touch touch(0, {100, 250});
    ASSERT_TRUE(table->onTouchBegan(&touch, nullptr));
    table->onTouchEnded(&touch, nullptr);
    EXPECT_EQ(taps, 1);
    // Drops the last reference and so destroys the node: the table does not keep its delegate
    // alive, and must report null from here on.
    delegate = nullptr;
    EXPECT_EQ(table->getDelegate(), nullptr);
    // A table without a delegate still accepts touches; the tap simply reaches nobody.
    ASSERT_TRUE(table->onTouchBegan(&touch, nullptr));
    table->onTouchEnded(&touch, nullptr);
    EXPECT_EQ(taps, 1);
}

TEST_F(TableViewTest, TheSoftwareRendererShowsOnlyTheInsideOfTheView) {
    auto renderer = SdlRenderer::createHeadless(200, 300);
    ASSERT_TRUE(renderer);
    ListSource source(std::vector<float>(10, 100.0f));
    auto table = makeTable(source);
    auto quad = make<Quad>();
    quad->setContentSize({100, 100});
    table->cellAtIndex(2)->addChild(quad); // world y -10..90, the view starts at 40
    renderer->beginFrame();
    scene->visit(*renderer, AffineTransform::identity(), 1.0f);
    renderer->endFrame();
    const Image img = renderer->readPixels();
    // World y grows upwards while image rows run from the top, hence the flip: y 60 in an image
    // 300 high is row 239. Each pixel takes four bytes, of which the first is read.
    auto red = [&](int x, int y) { return img.pixels[4 * ((img.height - 1 - y) * img.width + x)]; };
    EXPECT_EQ(red(100, 60), 255) << "inside the view";
    // This point lies inside the quad's -10..90 but under the view's lower edge at 40, so only
    // clipping can leave it dark.
    EXPECT_EQ(red(100, 20), 0) << "below the view";
}

TEST_F(TableViewTest, AnAnimatedSetMovesOverTheBounceTimeAndAPlainSetAtOnce) {
    ListSource source(std::vector<float>(10, 100.0f));
    auto table = makeTable(source);
    table->setContentOffset({0, -400}, true);
    EXPECT_NE(table->getContentOffset(), (Vec2{0, -400}));
    // One frame more than the bounce time, so that the last step is surely taken.
    Director::instance().advance(TableView::kBounceDuration + 1.0 / 60.0);
    EXPECT_EQ(table->getContentOffset(), (Vec2{0, -400}));
    table->setContentOffset({0, -100});
    EXPECT_EQ(table->getContentOffset(), (Vec2{0, -100}));
}

TEST_F(TableViewTest, ChangingTheFillOrderAfterLoadingStartsAgainFromTheListStart) {
    ListSource source(std::vector<float>(10, 100.0f));
    auto table = makeTable(source);
    table->setContentOffset(table->minContainerOffset() + Vec2{0, 500});
    // Unlike reloadData(), this drops the scrolled distance of 500. It also lays the cells out
    // again without a further call, and the start of a bottom-up list is offset 0.
    table->setVerticalFillOrder(TableView::VerticalFillOrder::BottomUp);
    EXPECT_EQ(table->getContentOffset(), (Vec2{0, 0}));
    EXPECT_EQ(inUse(*table), (std::set<size_t>{0, 1, 2}));
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), (Vec2{0, 0})) << "index 0 at the bottom";
}
