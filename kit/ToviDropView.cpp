// ToviDropView: the drag copy, its streak and the fly-back.
#include "kit/ToviDropView.h"

#include "shell/ToviEffectLayer.h"
#include "shell/ToviScreenManager.h"

#include <engine/Actions.h>
#include <engine/MotionStreak.h>

using namespace engine;

// A node without a parent has no siblings to search, so the call then does nothing.
void ToviDropView::setShadowsVisible(Node* node, bool visible) {
    if (!node || !node->getParent())
        return;
    for (auto& sibling : node->getParent()->getChildren())
        if (sibling->getName() == "yingzi" && sibling->getTag() == node->getTag())
            sibling->setVisible(visible);
}

void ToviDropView::onDropBegin(Touch* touch, const std::string& fileName, bool dropNodeVisible,
                               bool withStreak) {
    Node* node = getDropNode();
    if (!node)
        return;
    node->setVisible(dropNodeVisible);
    if (!dropNodeVisible)
        setShadowsVisible(node, false);

    // The picture comes from the file if one is named, else from the drop node's own texture if it
    // is a sprite. Other nodes get an empty sprite, so that the drag still has a copy to move and
    // fly back.
    RefPtr<Sprite> copy;
    if (!fileName.empty()) {
        copy = Sprite::create(fileName);
    } else if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        copy = Sprite::createWithTexture(sprite->getTexture());
    } else {
        copy = Sprite::create();
    }
    ToviEffectLayer* effect = ToviEffectLayer::getInstance();
    effect->addChild(copy, 100);
    copy->setName("drop_view");
    copy->setScale(ToviScreenManager::getScreenSmallScale());
    // The finger's position is converted into the effect layer's space, because the copy is a
    // child of that layer and not of this view.
    copy->setPosition(effect->convertToNodeSpace(touch->getLocation()));
    // The view only holds a weak reference; the effect layer owns the copy from here on.
    setDropingView(copy);

    // A streak left from an earlier drag goes first, whether or not this drag wants one, because
    // streak_ can track only one.
    if (Node* old = streak_.get())
        old->removeFromParent();
    streak_ = nullptr;
    if (withStreak) {
        const float small = ToviScreenManager::getScreenSmallScale();
        auto streak = MotionStreak::create(1.0f, 1.0f, 10.0f * small, Color3B::white(), "common/streak.png");
        streak->setPosition(copy->getPosition());
        effect->addChild(streak);
        streak_ = streak.get();
    }
}

void ToviDropView::startDrag(Touch* touch, Node* node, const std::string& fileName, bool dropNodeVisible) {
    // The drop node must be set first, since onDropBegin returns without doing anything when there
    // is none.
    setDropNode(node);
    onDropBegin(touch, fileName, dropNodeVisible, false);
}

// Forgetting the copy also disarms the fly-back: a later onRemoveDropView finds none and returns.
// The drop node's visibility is left as it is, so a node hidden at the start stays hidden.
void ToviDropView::dropConsumed() {
    if (Sprite* copy = getDropingView())
        copy->removeFromParent();
    setDropingView(nullptr);
    setDropNode(nullptr);
}

void ToviDropView::onDropMove(Touch* touch) {
    Sprite* copy = getDropingView();
    if (copy && copy->getParent())
        copy->setPosition(copy->getParent()->convertToNodeSpace(touch->getLocation()));
    // The copy and its streak share the effect layer as parent, so the position carries over
    // without conversion.
    if (Node* streak = streak_.get(); streak && copy)
        streak->setPosition(copy->getPosition());
}

void ToviDropView::onDropEnd(Touch* touch) {
    // The owner decides while the copy and the drop node are still set; the streak is removed
    // whatever the decision was.
    onDropEndCallBack(touch);
    if (Node* streak = streak_.get())
        streak->removeFromParent();
    streak_ = nullptr;
}

void ToviDropView::onDropEndCallBack(Touch*) {
    onRemoveDropView(DROP_NODE_SHOW);
}

void ToviDropView::onRemoveDropView(int visible) {
    Sprite* copy = getDropingView();
    if (!copy)
        return;
    Node* node = getDropNode();
    // Without a drop node the copy flies to where it already is: it stays in place for 0.3 s and
    // then goes.
    Vec2 target = copy->getPosition();
    if (node && copy->getParent()) {
        // A node's position is given in its parent's space, so the parent must convert it to world
        // space before the copy's parent converts it into its own.
        const Vec2 world = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                                             : node->getPosition();
        target = copy->getParent()->convertToNodeSpace(world);
    }
    // The action runs on the copy in the effect layer and can outlive this view, so the closure
    // holds both weakly and checks them before use.
    WeakRef<ToviDropView> self(this);
    WeakRef<Sprite> flying(copy);
    copy->runAction(seq(MoveTo::create(0.3, target), call([self, flying, visible] {
                            // The copy goes even if its owner went first: a copy left in the
                            // effect layer would block every touch.
                            if (Sprite* c = flying.get())
                                c->removeFromParent();
                            if (!self)
                                return;
                            if (self->getDropingView() == flying.get())
                                self->setDropingView(nullptr);
                            Node* dropped = self->getDropNode();
                            // The shadows return together with the node here, as onDropBegin hid
                            // them together. A value that is neither SHOW nor HIDE leaves the
                            // node's visibility alone.
                            if (visible == DROP_NODE_SHOW && dropped) {
                                dropped->setVisible(true);
                                setShadowsVisible(dropped, true);
                            } else if (visible == DROP_NODE_HIDE && dropped) {
                                dropped->setVisible(false);
                            }
                            self->setDropNode(nullptr);
                        })));
}
