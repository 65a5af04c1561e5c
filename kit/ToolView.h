// ToolView: a box of care tools laid out by a layout file. The player taps a tool (a click)
// or pulls it out of the box and drags it (a drop); when the drag ends every tool goes back
// exactly where the layout had it. A care step derives from it and fills in four hooks: drop
// began, drop moved, drop ended, click. Depends on the drag view, the lock manager (through
// KitHooks), the effect manager and the sound manager.
//
// Layout contract of the UI node: a child "tool" whose children are groups; each child of a
// group is a tool (a tag unique in its group), a shadow "yingzi" (the tool's tag), a
// decoration "noclick", a box background "bg", or a box picture "<box>_kai" (open) or
// "<box>_guan" (closed). The UI node may also have a clickable child "up".
#pragma once

#include "kit/ToviDropView.h"

#include <cstdint>
#include <string>
#include <vector>

// Where a tool (or any group child) stood when the view entered.
struct TOOLPOSITION {
    std::string name; // group name followed directly by the child's name
    int32_t tag = 0;
    engine::Vec2 position;
    float rotation = 0.0f;
};

enum TOOL_DROP_TYPE : int {
    TOOL_DROP_MOVE = 1, // a drag starts at the first move of a touch that began on a tool
    TOOL_DROP_OUT = 2,  // a drag starts once the finger has left the box by the pull-out distance
};

class ToolView : public ToviDropView {
public:
    std::string className() const override { return "ToolView"; }

    // Hooks of the concrete box; all do nothing here and onToolDropBegan refuses the drag.
    virtual bool onToolDropBegan(engine::Touch* touch);
    virtual void onToolDropMoved(engine::Touch* touch);
    virtual void onToolDropEnded(engine::Touch* touch);
    virtual void onToolClick(engine::Touch* touch);
    virtual void onCloseHeZi(std::string box);
    virtual bool getIsVertical() const { return isVertical_; }
    virtual void setIsVertical(bool vertical) { isVertical_ = vertical; }
    virtual TOOL_DROP_TYPE getDropType() const { return dropType_; }
    virtual void setDropType(TOOL_DROP_TYPE type) { dropType_ = type; }

    // Runs the base view's entering, then records every group child's place.
    void onEnter() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Puts the whole box back: every group child stopped, visible, at its recorded place and
    // rotation; every box shown closed.
    void onInitTool();
    // Passing a closed picture opens its box, an open picture closes it; every other box is
    // shown closed; null shows every box closed.
    void onDecodeHeZiState(engine::Node* box);
    // The picked-up look of the dragged tool: it wobbles, lifts by 30 and hides its shadow.
    void onToolDropMove();
    // Puts the dragged tool back at its recorded place (the whole box when there is none).
    void onToolDropMoveEnd();

    // The pull-out distance of a box with DropType 2, before the screen's small scale.
    static constexpr float kPullOutDistance = 60.0f;
    // The largest move (world units, each axis) after which a release still counts as a click.
    static constexpr int kClickSlop = 50;

    const std::vector<TOOLPOSITION>& getToolPositions() const { return toolPositions_; }
    const std::string& getOpenedHeZi() const { return openedHeZi_; }

private:
    engine::Node* getToolRoot() const;
    // Whether the gesture has moved far enough for a drag of the click node to start.
    bool getIsPulledOut(engine::Vec2 location) const;

    engine::Vec2 touchStart_;
    std::vector<TOOLPOSITION> toolPositions_;
    std::string openedHeZi_;
    bool isVertical_ = false;
    TOOL_DROP_TYPE dropType_ = TOOL_DROP_OUT;
};
