// TableView: cell placement, reuse, offsets and limits, the forwarded touch gesture, the
// offset animation and the clipping of what the table draws to its view rectangle.
#include "engine/TableView.h"

#include "engine/Actions.h"
#include "engine/Renderer.h"

#include <algorithm>
#include <array>

namespace engine {

TableViewCell::TableViewCell() {
    // cellOrigin() gives a cell's lower left corner, so the anchor must be there too.
    setAnchorPoint({0, 0});
}

// ---- offset animation

// Moves a table's content offset linearly from where it is when it starts to `to`; each
// step goes through the table so that cells follow and the delegate hears of it.
class TableScrollAction : public IntervalAction {
public:
    TableScrollAction(double d, Vec2 to) : IntervalAction(d), to_(to) {}
    void startWithTarget(Node* target) override {
        IntervalAction::startWithTarget(target);
        // The cast is unchecked: this action may run only on a TableView.
        from_ = static_cast<TableView*>(target)->getContentOffset();
    }
    void update(float t) override {
        auto* table = static_cast<TableView*>(getTarget());
        // The last step uses to_ itself, so rounding cannot leave the table a fraction away from
        // its target.
        table->applyOffset(t >= 1.0f ? to_ : from_ + (to_ - from_) * t);
    }

private:
    Vec2 to_;
    Vec2 from_;
};

// ---- clipping

namespace {

// Forwards triangles to another renderer after cutting them to a convex quadrilateral
// (the view rectangle in world space), so that cells half out of the view show only
// their inside part.
class ClipRenderer : public Renderer {
public:
    ClipRenderer(Renderer& out, const std::array<Vec2, 4>& counterClockwise)
        : out_(out), quad_(counterClockwise) {}
    // Frames belong to the wrapped renderer; this one exists only during a single visit() of the
    // table.
    void beginFrame() override {}
    void endFrame() override {}
    void drawTriangles(Texture* texture, const Vertex* vertices, size_t count, BlendMode blend) override {
        buffer_.clear();
        for (size_t i = 0; i + 2 < count; i += 3)
            clipTriangle(vertices + i);
        if (!buffer_.empty())
            out_.drawTriangles(texture, buffer_.data(), buffer_.size(), blend);
    }

private:
    // Positive on the inside of edge k.
    float side(size_t k, Vec2 p) const {
        // Cross product of the edge and the vector to p. For the edge (0,0) to (10,0) and p =
        // (3,2) it is 10 * 2 - 0 * 3 = 20, so p is inside. This holds only for corners in
        // counter-clockwise order.
        const Vec2 a = quad_[k];
        const Vec2 b = quad_[(k + 1) % 4];
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    }

    static Vertex lerp(const Vertex& a, const Vertex& b, float t) {
        auto mix = [t](unsigned char x, unsigned char y) {
            return static_cast<unsigned char>(std::lround(x + (static_cast<float>(y) - x) * t));
        };
        return {a.position + (b.position - a.position) * t,
                {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
                 mix(a.color.a, b.color.a)},
                a.uv + (b.uv - a.uv) * t};
    }

    // Triangles wholly inside are copied unchanged, which spares most cells in mid-view the
    // cutting below. A corner exactly on an edge counts as inside.
    void clipTriangle(const Vertex* tri) {
        bool inside = true;
        for (size_t k = 0; k < 4 && inside; ++k)
            for (size_t v = 0; v < 3; ++v)
                if (side(k, tri[v].position) < 0.0f) {
                    inside = false;
                    break;
                }
        if (inside) {
            buffer_.insert(buffer_.end(), tri, tri + 3);
            return;
        }
        // Sutherland-Hodgman against each edge; a triangle cut by a quad has at most 7 corners.
        std::vector<Vertex> poly(tri, tri + 3);
        std::vector<Vertex> next;
        for (size_t k = 0; k < 4 && !poly.empty(); ++k) {
            next.clear();
            for (size_t v = 0; v < poly.size(); ++v) {
                const Vertex& a = poly[v];
                const Vertex& b = poly[(v + 1) % poly.size()];
                const float da = side(k, a.position);
                const float db = side(k, b.position);
                // The corner is added before the crossing point, which keeps the polygon's corners
                // in order.
                if (da >= 0.0f)
                    next.push_back(a);
                // Distances da = 4 and db = -2 put the crossing at t = 4 / 6 of the way from a to
                // b. One is negative and the other is not, so the divisor cannot be zero.
                if ((da >= 0.0f) != (db >= 0.0f))
                    next.push_back(lerp(a, b, da / (da - db)));
            }
            poly.swap(next);
        }
        // A fan from corner 0: five corners give three triangles, and fewer than three give none.
        // It works because a triangle cut by a convex shape stays convex.
        for (size_t v = 1; v + 1 < poly.size(); ++v) {
            buffer_.push_back(poly[0]);
            buffer_.push_back(poly[v]);
            buffer_.push_back(poly[v + 1]);
        }
    }

    Renderer& out_;
    std::array<Vec2, 4> quad_;
    std::vector<Vertex> buffer_;
};

} // namespace

// ---- construction

RefPtr<TableView> TableView::create(TableViewDataSource* dataSource, Size viewSize) {
    return make<TableView>(dataSource, viewSize);
}

TableView::TableView(TableViewDataSource* dataSource, Size viewSize) : container_(Node::create()) {
    dataSource_.reset(dataSource);
    setContentSize(viewSize);
    container_->setName("container");
    container_->setContentSize(viewSize);
    addChild(container_);
    // A single zero is the table of an empty list, the same shape reloadData() leaves for no
    // cells, so positions_[count_] can be read with a count of zero.
    positions_.assign(1, 0.0f);
}

TableView::~TableView() = default;

void TableView::setDirection(Direction d) {
    if (d == direction_)
        return;
    direction_ = d;
    reloadFromStart();
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == fillOrder_)
        return;
    fillOrder_ = order;
    reloadFromStart();
}

void TableView::reloadFromStart() {
    if (!loaded_)
        return;
    // With loaded_ false, reloadData() ignores the old offset, which meant something else under
    // the old direction or fill order. A table that has not loaded yet just waits for its first
    // load.
    loaded_ = false;
    reloadData();
}

void TableView::setViewSize(Size s) {
    setContentSize(s);
    if (loaded_)
        reloadData();
}

// ---- content

void TableView::reloadData() {
    // A running scroll aims at an offset worked out for the old content.
    stopScrolling();
    // The scroll distance is measured from the start of the list before anything changes. With a
    // top-down view of 100 on content of 300, start is -200, so offset -150 means 50 scrolled. If
    // the content grows to 400, start is -300 and the new offset -250, still 50 from the top.
    const Vec2 scrolled = loaded_ ? getContentOffset() - startOffset() : Vec2{};
    // Cells are released before the refill, so the data source can dequeue and reuse all of them.
    releaseAllCells();
    TableViewDataSource* source = dataSource_.get();
    count_ = source ? source->numberOfCellsInTableView(*this) : 0;
    positions_.assign(count_ + 1, 0.0f);
    for (size_t i = 0; i < count_; ++i) {
        const Size s = source->tableCellSizeForIndex(*this, i);
        const float extent = direction_ == Direction::Vertical ? s.height : s.width;
        // Running sums: heights 40, 60 and 50 give 0, 40, 100, 150, and cell i spans entries i to
        // i + 1. Negative sizes count as zero because the binary searches need the list in
        // ascending order.
        positions_[i + 1] = positions_[i] + std::max(0.0f, extent);
    }
    const Size view = getViewSize();
    const float total = positions_[count_];
    container_->setContentSize(direction_ == Direction::Vertical ? Size{view.width, total}
                                                                 : Size{total, view.height});
    // Must be set before applyOffset(), since updateCells() does nothing on a table that is not
    // loaded.
    loaded_ = true;
    applyOffset(clampOffset(startOffset() + scrolled));
}

TableViewCell* TableView::cellAtIndex(size_t idx) const {
    // The search relies on used_ being sorted by index, which updateCells() keeps up when it
    // inserts.
    auto it = std::lower_bound(used_.begin(), used_.end(), idx,
                               [](const RefPtr<TableViewCell>& c, size_t i) { return c->getIdx() < i; });
    return it != used_.end() && (*it)->getIdx() == idx ? it->get() : nullptr;
}

RefPtr<TableViewCell> TableView::dequeueCell() {
    if (freed_.empty())
        return nullptr;
    // The cell that has waited longest goes first. It leaves the queue, so the caller holds it
    // from here on; null tells the data source to make a new one.
    RefPtr<TableViewCell> cell = freed_.front();
    freed_.erase(freed_.begin());
    return cell;
}

void TableView::releaseAllCells() {
    for (auto& cell : used_) {
        // The false skips the clean-up that a final removal would do, as the cell is due to come
        // back.
        container_->removeChild(cell, false);
        cell->reset();
        freed_.push_back(cell);
    }
    used_.clear();
}

Vec2 TableView::cellOrigin(size_t idx) const {
    if (direction_ == Direction::Horizontal)
        return {positions_[idx], 0};
    // Container y grows upwards, so a top-down list counts from the total. With heights 40, 60 and
    // 50, cell 0 sits at 150 - 40 = 110, cell 1 at 50 and cell 2 at 0.
    if (fillOrder_ == VerticalFillOrder::TopDown)
        return {0, positions_[count_] - positions_[idx + 1]};
    return {0, positions_[idx]};
}

// The reverse of cellOrigin(): turns a container point into a distance along the list, on the same
// scale as positions_. In that list y = 120 is 30 from the start, inside cell 0.
float TableView::distanceFromStart(Vec2 p) const {
    if (direction_ == Direction::Horizontal)
        return p.x;
    if (fillOrder_ == VerticalFillOrder::TopDown)
        return positions_[count_] - p.y;
    return p.y;
}

size_t TableView::indexAtDistance(float distance) const {
    if (count_ == 0 || distance < 0.0f || distance >= positions_[count_])
        return TableViewCell::kInvalidIndex;
    // The first entry above the distance is the end of the wanted cell. For 0, 40, 100, 150 a
    // distance of 40 finds 100, entry 2, and so cell 1: a boundary belongs to the later cell, and
    // cells of zero size are never hit.
    const auto it = std::upper_bound(positions_.begin(), positions_.end(), distance);
    return static_cast<size_t>(it - positions_.begin()) - 1;
}

void TableView::updateCells() {
    // updating_ turns away a nested call, for instance when the data source moves the offset while
    // it supplies a cell; the loops below could not bear used_ changing under them.
    if (!loaded_ || updating_)
        return;
    updating_ = true;
    // The view in container space, as a span of distances from the list's start.
    const Vec2 offset = getContentOffset();
    const Size view = getViewSize();
    // -offset is the view's lower left corner in the container. In a top-down list that corner is
    // the far end, so the two distances are sorted afterwards.
    const float d0 = distanceFromStart(-offset);
    const float d1 = distanceFromStart(Vec2{view.width, view.height} - offset);
    const float from = std::min(d0, d1);
    const float to = std::max(d0, d1);
    size_t first = 1, last = 0; // empty
    if (count_ > 0 && to > 0.0f && from < positions_[count_]) {
        // Cells that only touch the span are left out. With 0, 40, 100, 150 and a span of 40 to
        // 100, both searches stop at entry 2, so first and last are both 1. A span that runs past
        // either end is held to cells 0 and count_ - 1.
        first = static_cast<size_t>(std::upper_bound(positions_.begin(), positions_.end(), from) -
                                    positions_.begin());
        first = first == 0 ? 0 : first - 1;
        last = static_cast<size_t>(std::lower_bound(positions_.begin(), positions_.end(), to) -
                                   positions_.begin());
        last = std::min(last == 0 ? 0 : last - 1, count_ - 1);
    }
    const bool empty = first > last;

    // Cells that left the view wait in the reuse queue.
    for (auto it = used_.begin(); it != used_.end();) {
        const size_t idx = (*it)->getIdx();
        if (empty || idx < first || idx > last) {
            // Holds the cell while it is in neither list and has no parent.
            RefPtr<TableViewCell> cell = *it;
            it = used_.erase(it);
            container_->removeChild(cell, false);
            cell->reset();
            freed_.push_back(cell);
        } else {
            ++it;
        }
    }

    // Indices that came into view get a cell from the data source.
    for (size_t i = first; !empty && i <= last; ++i) {
        // Runs after the release pass, so cells that just left the view can be dequeued at once.
        // The source is fetched again for each index, as it may go away during a callback.
        TableViewDataSource* source = dataSource_.get();
        if (!source)
            break;
        if (cellAtIndex(i))
            continue;
        RefPtr<TableViewCell> cell = source->tableCellAtIndex(*this, i);
        if (!cell)
            continue;
        // A source may hand back a queued or in-use cell without dequeuing it.
        std::erase(freed_, cell);
        std::erase(used_, cell);
        cell->setIdx(i);
        cell->setAnchorPoint({0, 0});
        cell->setPosition(cellOrigin(i));
        // A reused cell may still hang under another parent; it is detached without clean-up
        // before it joins the container.
        if (cell->getParent() != container_.get()) {
            if (cell->getParent())
                cell->removeFromParentAndCleanup(false);
            container_->addChild(cell);
        }
        auto at = std::lower_bound(used_.begin(), used_.end(), i,
                                   [](const RefPtr<TableViewCell>& c, size_t k) { return c->getIdx() < k; });
        used_.insert(at, cell);
    }
    updating_ = false;
}

// ---- offset

void TableView::applyOffset(Vec2 offset) {
    // Takes any offset, even one past the limits, which lets a drag pull the list beyond its ends
    // until bounceBack(). The delegate is told last, when the cells already match the new offset.
    container_->setPosition(offset);
    updateCells();
    if (TableViewDelegate* d = delegate_.get())
        d->scrollViewDidScroll(*this);
}

void TableView::setContentOffset(Vec2 offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    stopScrolling();
    applyOffset(offset);
}

void TableView::setContentOffsetInDuration(Vec2 offset, float seconds) {
    stopScrolling();
    if (seconds <= 0.0f) {
        applyOffset(offset);
        return;
    }
    auto action = make<TableScrollAction>(seconds, offset);
    action->setTag(kScrollActionTag);
    runAction(action);
}

void TableView::stopScrolling() {
    // Each pass looks the tag up again, so every action carrying it is stopped before a new scroll
    // or a drag takes over.
    while (Action* a = getActionByTag(kScrollActionTag))
        stopAction(a);
}

bool TableView::isScrolling() const {
    return getActionByTag(kScrollActionTag) != nullptr;
}

// Example for a top-down list in a view of 100: content of 300 gives y = -200, with the last cell
// reached at 0. Content of 60 gives y = 40, and the maximum is then 40 too, so the list cannot
// scroll.
Vec2 TableView::minContainerOffset() const {
    const Size view = getViewSize();
    const Size content = getScrollContentSize();
    const float x = std::min(0.0f, view.width - content.width);
    const float room = view.height - content.height;
    // A short top-down list keeps its first cell at the top of the view.
    const float y = fillOrder_ == VerticalFillOrder::TopDown && direction_ == Direction::Vertical
                        ? room
                        : std::min(0.0f, room);
    return {x, y};
}

Vec2 TableView::maxContainerOffset() const {
    const Vec2 lo = minContainerOffset();
    return {0.0f, std::max(0.0f, lo.y)};
}

Vec2 TableView::clampOffset(Vec2 o) const {
    const Vec2 lo = minContainerOffset();
    const Vec2 hi = maxContainerOffset();
    return {std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)};
}

Vec2 TableView::startOffset() const {
    // A top-down list starts with the container's top at the view's top, which is its lowest
    // offset; the other layouts start at the highest.
    if (direction_ == Direction::Vertical && fillOrder_ == VerticalFillOrder::TopDown)
        return {0.0f, minContainerOffset().y};
    return maxContainerOffset();
}

void TableView::bounceBack() {
    const Vec2 target = clampOffset(getContentOffset());
    // No animation starts when the offset is already within its limits.
    if (!(target == getContentOffset()))
        setContentOffsetInDuration(target, kBounceDuration);
}

// ---- touches

bool TableView::onTouchBegan(Touch* touch, Event*) {
    if (!touch || !isVisibleOnScreen(this))
        return false;
    const auto local = tryConvertToNodeSpace(touch->getLocation());
    const Size view = getViewSize();
    if (!local || !Rect(0, 0, view.width, view.height).containsPoint(*local))
        return false;
    // Touching a table that is still moving stops it under the finger.
    stopScrolling();
    tracking_ = true;
    touchMoved_ = false;
    touchId_ = touch->getId();
    touchStart_ = touchLast_ = touch->getLocation();
    touchedCell_.reset();
    // Subtracting the offset turns a view point into a container point. A touch past the last cell
    // gives kInvalidIndex, for which no cell is found.
    if (loaded_)
        touchedCell_ = cellAtIndex(indexAtDistance(distanceFromStart(*local - getContentOffset())));
    return true;
}

void TableView::onTouchMoved(Touch* touch, Event*) {
    if (!tracking_ || !touch || touch->getId() != touchId_)
        return;
    const Vec2 location = touch->getLocation();
    if (!touchMoved_) {
        if (location.distance(touchStart_) <= kTouchMoveThreshold)
            return;
        touchMoved_ = true;
        // Once the finger has passed the threshold the gesture is a drag for good; coming back to
        // the cell does not make it a tap again.
        touchedCell_.reset();
    }
    // touchLast_ still holds the start until the threshold is passed, so the first scroll covers
    // the whole way. Converting both points gives the move in table units: 10 across the screen is
    // 5 in a table scaled by 2.
    const auto from = tryConvertToNodeSpace(touchLast_);
    const auto to = tryConvertToNodeSpace(location);
    touchLast_ = location;
    if (!from || !to)
        return;
    Vec2 delta = *to - *from;
    if (direction_ == Direction::Vertical)
        delta.x = 0;
    else
        delta.y = 0;
    applyOffset(getContentOffset() + delta);
}

void TableView::onTouchEnded(Touch* touch, Event*) {
    if (tracking_ && touch && touch->getId() == touchId_)
        endTouch(true);
}

void TableView::onTouchCancelled(Touch* touch, Event*) {
    if (tracking_ && touch && touch->getId() == touchId_)
        endTouch(false);
}

void TableView::endTouch(bool tap) {
    // The delegate may drop the last reference to the table during its call.
    RefPtr<TableView> keepAlive(this);
    tracking_ = false;
    RefPtr<TableViewCell> cell = tap ? touchedCell_.get() : nullptr;
    touchedCell_.reset();
    // Comes before the delegate call, so an offset or reload that the delegate asks for stops the
    // bounce and wins.
    bounceBack();
    // Only a cell still showing its index counts (a reload may have recycled it).
    TableViewDelegate* d = delegate_.get();
    if (cell && d && cell->getIdx() != TableViewCell::kInvalidIndex &&
        cellAtIndex(cell->getIdx()) == cell.get())
        d->tableCellTouched(*this, cell);
}

// ---- scene membership and drawing

void TableView::onEnter() {
    Node::onEnter();
    // The first load waits until the table enters a scene; later entries keep the content and the
    // scroll position.
    if (!loaded_)
        reloadData();
}

void TableView::onExit() {
    // Forgets a touch that is still down, so its later moves and its end are ignored.
    tracking_ = false;
    touchedCell_.reset();
    Node::onExit();
}

void TableView::visit(Renderer& renderer, const AffineTransform& parentWorld, float parentOpacity) {
    if (!isVisible())
        return;
    const AffineTransform world = parentWorld * nodeToParentTransform();
    const float det = world.determinant();
    // A transform that flattens the view to a line leaves no inside to draw.
    if (det == 0.0f)
        return;
    const Size v = getViewSize();
    std::array<Vec2, 4> quad = {world.apply({0, 0}), world.apply({v.width, 0}),
                                world.apply({v.width, v.height}), world.apply({0, v.height})};
    // A mirroring transform turns the corners clockwise; the clipper wants them counter-clockwise.
    if (det < 0.0f)
        std::reverse(quad.begin(), quad.end());
    // For a table inside another table's cell, renderer is already the outer clipper, so the
    // triangles are cut to both views.
    ClipRenderer clip(renderer, quad);
    // Gets the parent's transform, not world, since the table's own transform is applied again on
    // the way down.
    Node::visit(clip, parentWorld, parentOpacity);
}

} // namespace engine
