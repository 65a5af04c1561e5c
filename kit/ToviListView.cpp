// ToviListView: the strip (a table view under "quyu"), its cells, the routing of touches
// between scrolling, tapping and pulling an icon out, and the panel's slide.
#include "kit/ToviListView.h"

#include "kit/KitHooks.h"

#include <engine/Actions.h>
#include <engine/Director.h>

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {
// Size of icon `icon`'s cell in a strip of that direction and cross size.
Size cellSize(const ToviListIconView& icon, TableView::Direction direction, Size strip, float minExtent) {
    // Along the scrolling direction a cell takes the icon's own extent but at least minExtent;
    // across it, the cell fills the strip. With a minimum of 100, an 80 x 60 icon in a horizontal
    // strip 120 high gets a cell of 100 x 120.
    const Size own = icon.getContentSize();
    if (direction == TableView::Direction::Horizontal)
        return {std::max(own.width, minExtent), strip.height};
    return {strip.width, std::max(own.height, minExtent)};
}
} // namespace

Node* ToviListView::getQuYu() const {
    Node* ui = getUINode();
    return ui ? ui->getChildByName("quyu") : nullptr;
}

// An index past the end gives null, which the callers check, so an index from a cell that no
// longer fits the list is harmless.
ToviListIconView* ToviListView::iconAt(size_t idx) const {
    return idx < icons_.size() ? icons_[idx].get() : nullptr;
}

// ---- the strip

void ToviListView::addIconView(std::vector<RefPtr<ToviListIconView>> icons, LIST_DIRECTION dir) {
    // The old strip goes before the icons are swapped, since it draws its cells from this object.
    // If there is no "quyu", the new icons are still kept but no strip exists, and methods that
    // need table_ do nothing.
    if (TableView* old = table_.get())
        old->removeFromParent();
    table_ = nullptr;
    icons_ = std::move(icons);
    direction_ = dir;

    Node* quyu = getQuYu();
    if (!quyu)
        return;
    auto table = TableView::create(this, quyu->getContentSize());
    table->setDirection(dir == LIST_VERTICAL ? TableView::Direction::Vertical
                                             : TableView::Direction::Horizontal);
    table->setPosition(0, 0);
    table->setDelegate(this);
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TopDown);
    table_ = table.get();
    quyu->addChild(table);
    Node* ui = getUINode();
    const float uiScale = ui ? ui->getScale() : 1.0f;
    // The area cancels the panel's scale and the table applies it again. At a panel scale of 0.5
    // the area gets 2 and the table 0.5, so the area ends at 1 and the table at 0.5 relative to
    // the panel's parent. A scale of 0 is skipped because it cannot be inverted.
    if (uiScale != 0.0f)
        quyu->setScale(1.0f / uiScale);
    table->setScale(uiScale);
}

Size ToviListView::getIconSize(size_t i) const {
    ToviListIconView* icon = iconAt(i);
    if (!icon)
        return {};
    TableView* table = table_.get();
    // Before a strip exists there is no direction to lay cells out in, so the icon's own size is
    // the answer.
    if (!table)
        return icon->getContentSize();
    Node* quyu = getQuYu();
    return cellSize(*icon, table->getDirection(), quyu ? quyu->getContentSize() : table->getViewSize(),
                    kMinCellExtent);
}

void ToviListView::onRunEndSlideStart() {
    TableView* table = table_.get();
    if (!table)
        return;
    // The reload comes first because the offset limits depend on the total size of the cells. The
    // strip then jumps to its far end and glides back to its first icon in 0.5 s.
    table->reloadData();
    const bool vertical = table->getDirection() == TableView::Direction::Vertical;
    // The two directions are mirrored: filled from the top, a vertical strip shows its first cell
    // at the minimum offset, while a horizontal one does so at the maximum.
    const Vec2 farEnd = vertical ? table->maxContainerOffset() : table->minContainerOffset();
    const Vec2 start = vertical ? table->minContainerOffset() : table->maxContainerOffset();
    table->setContentOffset(farEnd);
    table->setContentOffsetInDuration(start, 0.5f);
}

// ---- data source and delegate

void ToviListView::scrollViewDidScroll(TableView&) {}
void ToviListView::scrollViewDidZoom(TableView&) {}

Size ToviListView::tableCellSizeForIndex(TableView& table, size_t idx) {
    ToviListIconView* icon = iconAt(idx);
    if (!icon)
        return {};
    // Works from the table passed in and not from table_, which addIconView sets only after the
    // table has been created.
    Node* quyu = getQuYu();
    return cellSize(*icon, table.getDirection(), quyu ? quyu->getContentSize() : table.getViewSize(),
                    kMinCellExtent);
}

size_t ToviListView::numberOfCellsInTableView(TableView&) {
    return icons_.size();
}

RefPtr<TableViewCell> ToviListView::tableCellAtIndex(TableView& table, size_t idx) {
    if (TableViewCell* shown = table.cellAtIndex(idx))
        return shown;
    // A cell from the queue serves as a new one: its old icon (out of view) is taken out, so
    // that scrolling does not pile up cells.
    RefPtr<TableViewCell> cell = table.dequeueCell();
    // The icon is detached without cleanup because icons_ still owns it and it will be shown again
    // when its row returns.
    if (cell)
        cell->removeAllChildrenWithCleanup(false);
    else
        cell = TableViewCell::create();
    const Size size = tableCellSizeForIndex(table, idx);
    cell->setContentSize(size);
    if (ToviListIconView* icon = iconAt(idx)) {
        RefPtr<ToviListIconView> keep(icon);
        // A node can have only one parent, and this icon may still sit in a queued cell from an
        // earlier pass.
        if (icon->getParent())
            icon->removeFromParentAndCleanup(false);
        icon->setPosition(size.width / 2, size.height / 2);
        cell->addChild(icon);
        // The badge follows the video state each time its row comes into view.
        if (Node* badge = icon->getChildByName("lock_ad_buy"))
            kitHooks().changeLockPng(*badge);
    }
    return cell;
}

void ToviListView::tableCellTouched(TableView&, TableViewCell* cell) {
    if (!cell)
        return;
    // The strong reference keeps the icon alive through onClick, which may replace the whole list,
    // and lets the loop below still compare against it.
    RefPtr<ToviListIconView> icon(iconAt(cell->getIdx()));
    if (!icon)
        return;
    // A tap on a locked icon goes to the lock hook alone: onClick is not called and the tint stays
    // on the earlier choice.
    if (icon->getIsLock()) {
        kitHooks().onClickIconLock(*icon);
        return;
    }
    kitHooks().onOpenCollect();
    icon->onClick();
    // Walks a copy of the list, taken after onClick, so the loop does not depend on icons_ staying
    // unchanged. The chosen icon turns grey and the others white.
    for (const auto& each : std::vector(icons_))
        each->onClickEffect(each.get() == icon.get());
}

// ---- scene

void ToviListView::onEnter() {
    // This is the place the panel slides back to in onListVisible, so it has to be read while the
    // panel stands at its shown position.
    if (Node* ui = getUINode())
        shownPosition_ = ui->getPosition();
    // The list's own listener, asked before the views laid out in the scene; the base view's
    // scene-graph listener is not used.
    if (!listener_) {
        listener_ = makeTouchListener();
        Director::instance().getEventDispatcher().addEventListenerWithFixedPriority(listener_,
                                                                                    kListenerPriority);
    }
    schedule([this](float dt) { updateEffect(dt); }, "updateEffect", 0.05f);
    Node::onEnter();
}

void ToviListView::onExit() {
    // A listener with a fixed priority is not tied to a node, so it has to be removed by hand.
    // Clearing the field lets the next onEnter make a new one.
    if (listener_)
        Director::instance().getEventDispatcher().removeEventListener(listener_);
    listener_ = nullptr;
    ToviDropView::onExit();
}

// ---- touches

bool ToviListView::getIsPulledOut(Vec2 location) const {
    // Pulling out goes across the scrolling direction, so that scrolling does not trigger it. A
    // vertical strip accepts either side, a horizontal one only upward movement, and the distance
    // must be exceeded, not just reached.
    switch (direction_) {
    case LIST_VERTICAL:
        return std::fabs(location.x - touchStart_.x) > kPullOutDistance;
    case LIST_HORIZONTAL:
        return location.y - touchStart_.y > kPullOutDistance;
    }
    return false;
}

bool ToviListView::onTouchBegan(Touch* touch, Event* event) {
    RefPtr<TableView> table(table_.get());
    // The list takes a touch only when its strip does; other touches are left to the listeners
    // after it.
    if (!table || !table->onTouchBegan(touch, event))
        return false;
    touchStart_ = touch->getLocation();
    // The icon under this touch, or none: an icon of an earlier gesture is never pulled out.
    touchedIcon_ = nullptr;
    if (TableViewCell* cell = table->getTouchedCell())
        touchedIcon_ = iconAt(cell->getIdx());
    return true;
}

void ToviListView::onTouchMoved(Touch* touch, Event* event) {
    if (dragging_) {
        onDropListMoved(touch);
        return;
    }
    RefPtr<TableView> table(table_.get());
    ToviListIconView* icon = touchedIcon_.get();
    // Only an unlocked icon with a number of 0 or more can be pulled out, and only while
    // getIsDroped allows it. Until then each move scrolls the strip.
    if (getIsDroped() && icon && !icon->getIsLock() && icon->getIconNum() >= 0 &&
        getIsPulledOut(touch->getLocation())) {
        if (table) {
            // Releasing the finger must not count as a tap on the cell.
            table->clearTouchedCell();
            // The strip's own gesture is finished here, since from now on moves and the final lift
            // go to the dragged copy and no longer reach it.
            table->onTouchEnded(touch, event);
        }
        dragging_ = true;
        onDropListBegan(touch);
        return;
    }
    if (table)
        table->onTouchMoved(touch, event);
}

void ToviListView::onTouchEnded(Touch* touch, Event* event) {
    // After a pull, lift returns false and touchedIcon_ stays set until the next touch begins;
    // after a tap or a scroll it is cleared at once.
    if (lift(touch, event, &TableView::onTouchEnded))
        touchedIcon_ = nullptr;
}

void ToviListView::onTouchCancelled(Touch* touch, Event* event) {
    // A cancelled touch during a pull ends it just as a lifted finger does, including the icon's
    // onClick.
    lift(touch, event, &TableView::onTouchCancelled);
}

bool ToviListView::lift(Touch* touch, Event* event, void (TableView::*toStrip)(Touch*, Event*)) {
    if (dragging_) {
        // Cleared before the drop is handled, so code called from there already finds the drag
        // over.
        dragging_ = false;
        onDropListEnded(touch);
        return false;
    }
    RefPtr<TableView> table(table_.get());
    if (table)
        (table.get()->*toStrip)(touch, event);
    return true;
}

// ---- pulling an icon out

void ToviListView::onDropListBegan(Touch* touch) {
    ToviListIconView* icon = touchedIcon_.get();
    if (!icon)
        return;
    // onDropBegin works on the drop node, so the icon is set first. It is hidden in the strip
    // while its copy follows the finger.
    setDropNode(icon);
    onDropBegin(touch, icon->getFileName(), false, false);
}

void ToviListView::onDropListMoved(Touch* touch) {
    onDropMove(touch);
}

void ToviListView::onDropListEnded(Touch* touch) {
    RefPtr<ToviListIconView> touched(touchedIcon_.get());
    for (const auto& each : std::vector(icons_))
        each->onClickEffect(each.get() == touched.get());
    // The copy is hidden, not removed, because onDropEnd still needs it: by default the fly-back
    // then runs unseen, and its end makes the icon in the strip visible again.
    if (Sprite* copy = getDropingView())
        copy->setVisible(false);
    // The choice is reported before onDropEnd, while the drop node and the copy are still set.
    if (touched)
        touched->onClick();
    onDropEnd(touch);
}

// ---- the panel

void ToviListView::onListVisible(bool visible, int side) {
    Node* ui = getUINode();
    if (!table_ || !ui)
        return;
    // Stops a slide still under way, together with its closing callback. Otherwise a panel shown
    // again during its hiding slide would be made invisible at the end.
    ui->stopAllActions();
    if (visible) {
        setVisible(true);
        ui->runAction(EaseBackOut::create(MoveTo::create(0.5, shownPosition_)));
        return;
    }
    // Without a "bg" child the distance is zero: the panel does not move and just turns invisible
    // after the same delay.
    Node* bg = ui->getChildByName("bg");
    const Size away = bg ? bg->getContentSize() : Size{};
    Vec2 target = shownPosition_;
    // A horizontal list leaves downward; a vertical one leaves to the left for side 1 and to the
    // right for other values. A background 200 wide at scale 0.5 moves a panel from x 300 to 200
    // or 400.
    if (direction_ != LIST_VERTICAL)
        target.y -= away.height * ui->getScaleY();
    else if (side == 1)
        target.x -= away.width * ui->getScaleX();
    else
        target.x += away.width * ui->getScaleX();
    WeakRef<ToviListView> self(this);
    // The list stays visible until the slide is done, 0.6 s in all. The callback holds the list
    // weakly, in case it is gone by then.
    ui->runAction(seq(delay(0.1), EaseBackOut::create(MoveTo::create(0.5, target)), call([self] {
                          if (self)
                              self->setVisible(false);
                      })));
}
