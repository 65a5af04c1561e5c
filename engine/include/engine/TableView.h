// TableView: a scrolling list of cells, one direction (vertical or horizontal). The cells
// come from a data source and are made only for the indices that lie in the view; a cell
// that scrolls out goes to a reuse queue (dequeueCell). The table registers no touch
// listener of its own: its owner forwards the four touch phases, so that the owner can
// decide when a gesture is a scroll, a tap or something else (pulling an item out).
// Drawing is clipped to the view rectangle.
// Depends on: Node, Actions, Input (Touch, Event).
#pragma once

#include "engine/EventDispatcher.h"
#include "engine/Math.h"
#include "engine/Node.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

namespace engine {

class TableView;

// One cell of a table. The table places it (anchor (0, 0), lower-left corner at the cell's
// place in the container) and tells it its index; what it shows is the data source's.
class TableViewCell : public Node {
public:
    // The index of a cell that shows none.
    static constexpr size_t kInvalidIndex = std::numeric_limits<size_t>::max();

    // An empty cell with anchor (0, 0) and no index; create() gives it held.
    TableViewCell();
    static RefPtr<TableViewCell> create() { return make<TableViewCell>(); }
    std::string className() const override { return "TableViewCell"; }

    // The index the cell shows, or kInvalidIndex while it waits in the reuse queue.
    size_t getIdx() const { return idx_; }
    void setIdx(size_t idx) { idx_ = idx; }
    // Forgets the index (the cell goes to the reuse queue).
    void reset() { idx_ = kInvalidIndex; }

private:
    size_t idx_ = kInvalidIndex;
};

// What the table shows. The table asks only while it loads or scrolls, never from create().
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // The size of cell `idx`; only its extent along the scrolling direction places cells.
    virtual Size tableCellSizeForIndex(TableView& table, size_t idx) = 0;
    // A cell for `idx`: a reused one (table.dequeueCell()) or a new one. The table holds a
    // reference to it from then on, so a freshly made cell may be returned directly.
    virtual RefPtr<TableViewCell> tableCellAtIndex(TableView& table, size_t idx) = 0;
    // How many cells the list has.
    virtual size_t numberOfCellsInTableView(TableView& table) = 0;
};

// What the table reports. Every call may read the table; none may destroy it.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // A tap: the touch began on `cell` and ended without scrolling past the threshold.
    virtual void tableCellTouched(TableView& table, TableViewCell* cell) = 0;
    // The content offset changed (a drag, an animation, a set or a reload).
    virtual void scrollViewDidScroll(TableView&) {}
    // Zooming is not offered; kept for owners that implement the full delegate.
    virtual void scrollViewDidZoom(TableView&) {}
};

class TableView : public Node {
public:
    // The axis the list scrolls along.
    enum class Direction { Horizontal, Vertical };
    // Where a vertical list starts: cell 0 at the top, or at the bottom.
    enum class VerticalFillOrder { TopDown, BottomUp };

    // How far (world units) a finger must move from where it came down before the gesture
    // is a scroll: below it the table does not move and a release is a tap.
    static constexpr float kTouchMoveThreshold = 7.0f;
    // Length of the bounce back inside the limits after a drag, and of an animated set.
    static constexpr float kBounceDuration = 0.25f;
    // The tag of the action that animates the offset (see isScrolling()).
    static constexpr int kScrollActionTag = 0x5c011;

    // `dataSource` is not owned (it is usually the table's owner; see setDataSource). The content
    // size of the table is the view size; it is the rectangle that shows and takes touches.
    // The table is vertical, filled bottom up, and not loaded yet.
    static RefPtr<TableView> create(TableViewDataSource* dataSource, Size viewSize);
    TableView(TableViewDataSource* dataSource, Size viewSize);
    ~TableView() override;
    std::string className() const override { return "TableView"; }

    // ---- configuration (changing the direction or the fill order reloads from the start)
    // The axis of scrolling; a loaded table lays its cells out again from the start.
    void setDirection(Direction d);
    Direction getDirection() const { return direction_; }
    // Where a vertical list starts; a loaded table lays its cells out again from the start.
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }
    // Non-owning; null for none. A delegate or data source that is also a Ref (a node) is
    // watched: once it is destroyed the table reads it as null. Any other kind must outlive
    // the table or be cleared first.
    void setDelegate(TableViewDelegate* delegate) { delegate_.reset(delegate); }
    TableViewDelegate* getDelegate() const { return delegate_.get(); }
    void setDataSource(TableViewDataSource* dataSource) { dataSource_.reset(dataSource); }
    TableViewDataSource* getDataSource() const { return dataSource_.get(); }
    Size getViewSize() const { return getContentSize(); }
    // The rectangle that shows and takes touches; a loaded table reloads for it.
    void setViewSize(Size s);

    // ---- content
    // Asks the data source again for the count, the sizes and the visible cells. The first
    // load (or the first after a change of direction or fill order) starts at the start of
    // the list (index 0 in view); later ones keep the distance scrolled from the start,
    // brought inside the new limits. The table loads by itself when it first enters the
    // running scene if nothing loaded it before.
    void reloadData();
    // The cell now in use for `idx`, or null when that index is not in view.
    TableViewCell* cellAtIndex(size_t idx) const;
    // A cell from the reuse queue (taken out of it), or null when the queue is empty.
    RefPtr<TableViewCell> dequeueCell();
    // The cells in use, in index order.
    const std::vector<RefPtr<TableViewCell>>& usedCells() const { return used_; }
    // The count the data source gave at the last load.
    size_t numberOfCells() const { return count_; }
    // The node that holds the cells; its position is the content offset.
    Node* getContainer() const { return container_.get(); }
    // Sum of the cell sizes along the direction; the view's size across it.
    Size getScrollContentSize() const { return container_->getContentSize(); }

    // ---- offset (the container's position in the table; 0 shows the container's lower-left)
    Vec2 getContentOffset() const { return container_->getPosition(); }
    // Moves at once, or over kBounceDuration when `animated`. Not limited to [min, max].
    void setContentOffset(Vec2 offset, bool animated = false);
    // Moves linearly to `offset` over `seconds` (runs as an action on the table).
    void setContentOffsetInDuration(Vec2 offset, float seconds);
    // The smallest offset: the far end of the list is in view. Never above the maximum;
    // when the content is shorter than the view both limits show the start of the list.
    Vec2 minContainerOffset() const;
    // The largest offset: the container's lower-left corner at the view's.
    Vec2 maxContainerOffset() const;
    // Stops a running animation of the offset where it is.
    void stopScrolling();
    // True while an animation of the offset runs.
    bool isScrolling() const;

    // ---- touches (forwarded by the owner)
    // Accepts when the table and its ancestors are visible and the touch lies inside the
    // view rectangle; stops an animation and remembers the cell under the finger.
    bool onTouchBegan(Touch* touch, Event* event);
    // Scrolls by the finger's movement along the direction, once it has gone further than
    // kTouchMoveThreshold from where it came down; from then on there is no touched cell.
    void onTouchMoved(Touch* touch, Event* event);
    // A tap reaches the delegate when a touched cell remains; then the offset bounces back
    // inside [min, max].
    void onTouchEnded(Touch* touch, Event* event);
    // No tap; the offset bounces back inside [min, max].
    void onTouchCancelled(Touch* touch, Event* event);
    // The cell the current touch began on, while the gesture still counts as a tap.
    TableViewCell* getTouchedCell() const { return touchedCell_.get(); }
    // Makes the current touch no tap (its owner has taken the gesture for itself).
    void clearTouchedCell() { touchedCell_.reset(); }
    // True once the current touch has moved past kTouchMoveThreshold (it is a scroll).
    bool isTouchMoved() const { return touchMoved_; }
    // True from an accepted began to its end or cancel.
    bool isDragging() const { return tracking_; }

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentWorld, float parentOpacity) override;

private:
    friend class TableScrollAction;
    void applyOffset(Vec2 offset);
    void updateCells();
    void releaseAllCells();
    // A new direction or fill order moves where the cells start: a loaded table lays them out
    // again, scrolled to the start.
    void reloadFromStart();
    void bounceBack();
    Vec2 clampOffset(Vec2 offset) const;
    Vec2 startOffset() const;
    // Where cell idx sits in the container (its lower-left corner).
    Vec2 cellOrigin(size_t idx) const;
    // The index whose extent holds `distance` along the direction from the list's start.
    size_t indexAtDistance(float distance) const;
    // Distance of a container point from the list's start, along the direction.
    float distanceFromStart(Vec2 containerPoint) const;
    void endTouch(bool tap);

    // A non-owning pointer that reads as null once its object, when it is a Ref, is gone.
    template <class T> class Peer {
    public:
        void reset(T* p) {
            ptr_ = p;
            const auto* ref = dynamic_cast<const Ref*>(p);
            alive_ = ref ? ref->aliveFlag() : nullptr;
        }
        T* get() const { return ptr_ && (!alive_ || *alive_) ? ptr_ : nullptr; }

    private:
        T* ptr_ = nullptr;
        std::shared_ptr<bool> alive_;
    };

    Peer<TableViewDataSource> dataSource_;
    Peer<TableViewDelegate> delegate_;
    Direction direction_ = Direction::Vertical;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::BottomUp;
    RefPtr<Node> container_;
    std::vector<RefPtr<TableViewCell>> used_;
    std::vector<RefPtr<TableViewCell>> freed_;
    // positions_[i] is the distance of cell i's start from the list's start; size count_ + 1.
    std::vector<float> positions_;
    size_t count_ = 0;
    bool loaded_ = false;
    bool updating_ = false;

    bool tracking_ = false;
    bool touchMoved_ = false;
    int touchId_ = -1;
    Vec2 touchStart_;
    Vec2 touchLast_;
    WeakRef<TableViewCell> touchedCell_;
};

} // namespace engine
