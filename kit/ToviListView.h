// ToviListView: a panel with a scrolling strip of choice icons. The player scrolls the strip,
// taps an icon to choose it, or pulls an icon out of the strip and lets it go anywhere, which
// also chooses it; a locked icon offers its unlock instead. The panel slides in and out. A
// step derives from it, loads the panel layout as the UI node in onRun() and fills the strip.
// Depends on the drag view, the engine's table view, the collection and, through KitHooks, the
// lock manager.
//
// Layout contract of the UI node: a child "quyu" (the strip area; its content size is the
// strip's size) and a child "bg" (the panel background; its size sets how far the panel
// slides away).
#pragma once

#include "kit/ToviDropView.h"
#include "kit/ToviListIconView.h"

#include <engine/TableView.h>

#include <vector>

enum LIST_DIRECTION : int {
    LIST_VERTICAL = 1,   // scrolls vertically; an icon is pulled out sideways
    LIST_HORIZONTAL = 2, // scrolls horizontally; an icon is pulled out upwards
};

class ToviListView : public ToviDropView,
                     public engine::TableViewDataSource,
                     public engine::TableViewDelegate {
public:
    std::string className() const override { return "ToviListView"; }

    // The drag of the touched icon: its picture follows the finger, the icon hidden meanwhile.
    virtual void onDropListBegan(engine::Touch* touch);
    virtual void onDropListMoved(engine::Touch* touch);
    // Chooses the touched icon (without the collection call) and flies the copy back.
    virtual void onDropListEnded(engine::Touch* touch);

    void scrollViewDidScroll(engine::TableView& table) override;
    void scrollViewDidZoom(engine::TableView& table) override;
    engine::Size tableCellSizeForIndex(engine::TableView& table, size_t idx) override;
    engine::RefPtr<engine::TableViewCell> tableCellAtIndex(engine::TableView& table, size_t idx) override;
    size_t numberOfCellsInTableView(engine::TableView& table) override;
    // A tap on a cell: an unlocked icon is chosen, a locked one offers its unlock.
    void tableCellTouched(engine::TableView& table, engine::TableViewCell* cell) override;

    virtual bool getIsDroped() const { return isDroped_; }
    virtual void setIsDroped(bool droped) { isDroped_ = droped; }

    // Records the shown position and registers the list's own listener at priority -1.
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // Replaces the strip by these icons, in this order; the list holds them from now on.
    void addIconView(std::vector<engine::RefPtr<ToviListIconView>> icons, LIST_DIRECTION dir);
    // Slides the panel in, or out (a vertical strip to the left when side is 1, else right).
    void onListVisible(bool visible, int side);
    // Reloads the strip, shows its far end and scrolls back to its start in 0.5 s.
    void onRunEndSlideStart();
    // The cell size of icon i: at least kMinCellExtent along the strip.
    engine::Size getIconSize(size_t i) const;

    const std::vector<engine::RefPtr<ToviListIconView>>& getIcons() const { return icons_; }
    engine::TableView* getTable() const { return table_.get(); }
    LIST_DIRECTION getDirection() const { return direction_; }
    ToviListIconView* getTouchedIcon() const { return touchedIcon_.get(); }
    bool getIsDragging() const { return dragging_; }
    engine::Vec2 getShownPosition() const { return shownPosition_; }

    // How far (world units) the finger must go before an icon is pulled out of the strip.
    static constexpr float kPullOutDistance = 60.0f;
    // The least extent of a cell along the strip.
    static constexpr float kMinCellExtent = 100.0f;
    static constexpr int kListenerPriority = -1;

private:
    engine::Node* getQuYu() const;
    ToviListIconView* iconAt(size_t idx) const;
    bool getIsPulledOut(engine::Vec2 location) const;
    // The finger leaves: a pulled-out icon's drag ends, or else the strip gets the lift through
    // `toStrip`; false when it was the drag.
    bool lift(engine::Touch* touch, engine::Event* event,
              void (engine::TableView::*toStrip)(engine::Touch*, engine::Event*));

    engine::WeakRef<engine::TableView> table_;
    std::vector<engine::RefPtr<ToviListIconView>> icons_;
    engine::Vec2 shownPosition_;
    engine::Vec2 touchStart_;
    bool dragging_ = false;
    LIST_DIRECTION direction_ = static_cast<LIST_DIRECTION>(0); // no strip yet
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
    engine::WeakRef<ToviListIconView> touchedIcon_;
    bool isDroped_ = false;
};
