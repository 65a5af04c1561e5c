// ToviBaseView: the base of every screen, dialog, tool and mini-game view. Its content is
// built by onRun() when it is created; while it is on screen it owns a one-by-one
// swallowing touch listener (scene-graph priority) bound to the four touch handlers; it
// remembers the named child the current touch began on (the click node) and its loaded
// content (UI node) and background (UI background node), as weak handles that read null
// once their node is gone. ToviUIView is the popup variant, asked before everyone else.
#pragma once

#include <engine/EventDispatcher.h>
#include <engine/Node.h>

#include <initializer_list>
#include <string>
#include <string_view>

class ToviBaseView : public engine::Node {
public:
    std::string className() const override { return "ToviBaseView"; }

    virtual void updateEffect(float dt);
    virtual void onRun() {}
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    virtual engine::Node* getClickNode() const { return clickNode_.get(); }
    virtual void setClickNode(engine::Node* node) { clickNode_ = node; }
    virtual engine::Node* getUINode() const { return uiNode_.get(); }
    virtual void setUINode(engine::Node* node) { uiNode_ = node; }
    virtual engine::Node* getUIBgNode() const { return uiBgNode_.get(); }
    virtual void setUIBgNode(engine::Node* node) { uiBgNode_ = node; }

    void onEnter() override;
    void onExit() override;

    // The part of the loaded layout at a path of child names joined by '/' ("ren/face/biyan"),
    // from the UI node; null when a name on the way is missing.
    engine::Node* getUIPart(std::string_view path) const;

    // Adds a loaded layout as a child and records it as the UI node (or background node).
    engine::Node* addUINode(engine::RefPtr<engine::Node> node);
    engine::Node* addUIBgNode(engine::RefPtr<engine::Node> node);

    // Hit tests of a touch location (world space): false for a null, hidden, fully
    // transparent node or one under a hidden ancestor.
    bool getIsClickNode(engine::Node* node, engine::Vec2 point) const;
    // Whether a square of side `size` centred on the point meets the node's box.
    bool getIsClickNodeRect(engine::Node* node, engine::Vec2 point, float size) const;
    // A dialog's buttons, as UI parts (paths as for getUIPart) in the order they are asked:
    // the first one the point hits becomes the click node and is returned; when none is hit
    // the click node is cleared and null is returned.
    engine::Node* claimFirstHitButton(engine::Vec2 point, std::initializer_list<std::string_view> buttons);
    // Plays an effect at most every ten ticks (about every 0.5 s) for repeated sounds.
    void onPlayEffect(const std::string& name);
    // The grey backdrop of dialogs, covering the window.
    void addGrayLayer();

    int getEffectTick() const { return effectTick_; }

    // Makes a view and builds its content; the parent that adds it owns it.
    template <class View> static engine::RefPtr<View> createView() {
        auto view = engine::make<View>();
        view->setup();
        return view;
    }

protected:
    // The set-up run at creation: builds the content through onRun().
    virtual bool setup();
    engine::RefPtr<engine::EventListenerTouchOneByOne> makeTouchListener();

private:
    int effectTick_ = 0;
    engine::WeakRef<engine::Node> clickNode_;
    engine::WeakRef<engine::Node> uiNode_;
    engine::WeakRef<engine::Node> uiBgNode_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> sceneListener_;
};

// The popup variant: its listener has fixed priority -3 and is removed when it leaves.
class ToviUIView : public ToviBaseView {
public:
    std::string className() const override { return "ToviUIView"; }
    void onEnter() override;
    void onExit() override;

protected:
    // Registers the view's own fixed-priority listener (dialogs use the same arrangement).
    void registerFixedListener(int priority);
    void removeFixedListener();

private:
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
};
