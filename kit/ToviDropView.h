// ToviDropView: the one drag gesture of the game. The player puts a finger on a node (the
// drop node); a copy of its picture (the droping view, named "drop_view") follows the finger
// in the effect layer; when the finger lifts, the owner decides, and by default the copy
// flies back to the drop node in 0.3 s and the node (and its shadows) show again. A shadow is
// a sibling named "yingzi" with the node's tag. The owner's touch handlers call it.
#pragma once

#include "shell/ToviBaseView.h"

#include <engine/Sprite.h>

#include <string>

enum DROP_NODE_VISIBLE : int {
    DROP_NODE_SHOW = 0,
    DROP_NODE_HIDE = 1,
};

class ToviDropView : public ToviBaseView {
public:
    std::string className() const override { return "ToviDropView"; }

    virtual void onDropEndCallBack(engine::Touch* touch);
    virtual engine::Node* getDropNode() const { return dropNode_.get(); }
    virtual void setDropNode(engine::Node* node) { dropNode_ = node; }
    virtual engine::Sprite* getDropingView() const { return dropingView_.get(); }
    virtual void setDropingView(engine::Sprite* sprite) { dropingView_ = sprite; }

    // Starts a drag of the drop node (set before): an empty file name copies its texture.
    void onDropBegin(engine::Touch* touch, const std::string& fileName, bool dropNodeVisible,
                     bool withStreak);
    // Makes `node` the drop node and starts its drag as onDropBegin does (no streak).
    void startDrag(engine::Touch* touch, engine::Node* node, const std::string& fileName = "",
                   bool dropNodeVisible = false);
    void onDropMove(engine::Touch* touch);
    void onDropEnd(engine::Touch* touch);
    // The fly-back of the copy to the drop node.
    void onRemoveDropView(int visible);
    // The copy goes at once, with no fly-back: the owner consumed the drop.
    void dropConsumed();

    // Every sibling of the node named "yingzi" with its tag.
    static void setShadowsVisible(engine::Node* node, bool visible);

private:
    engine::WeakRef<engine::Node> streak_;
    engine::WeakRef<engine::Node> dropNode_;
    engine::WeakRef<engine::Sprite> dropingView_;
};
