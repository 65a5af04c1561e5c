// ToviButtonLayer: the buttons common to the care screens: a settings button in the
// upper-left corner that fans out a panel (home, collection, music, save picture, the
// Java common panel, step map), a next button in the upper-right corner, and the
// more-games and coin buttons that slide with the panel. Hidden on the logo and home screens.
#pragma once

#include <engine/EventDispatcher.h>
#include <engine/Menu.h>
#include <engine/Node.h>

class ToviButtonLayer : public engine::Layer {
public:
    static ToviButtonLayer* getInstance();
    std::string className() const override { return "ToviButtonLayer"; }

    void onRun();
    // Shows the buttons of the scene the screen manager is building.
    void changeScene();
    void onSetOn(engine::Node* sender);
    void onSetOff(engine::Node* sender);
    void onHome(engine::Node* sender);
    void onMap(engine::Node* sender);
    void onMusicOff(engine::Node* sender);
    void onMusicOn(engine::Node* sender);
    void onCommon(engine::Node* sender);
    void onSave(engine::Node* sender);
    void onCollect(engine::Node* sender);
    void onNext(engine::Node* sender);
    void onNextVisible(bool visible);

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    engine::MenuItemImage* getNextButton() const { return next_.get(); }
    engine::MenuItemImage* getMapButton() const { return map_.get(); }
    bool isPanelOpen() const;
    float getMargin() const { return margin_; }

private:
    engine::RefPtr<engine::MenuItemImage> makeItem(const char* picture,
                                                   void (ToviButtonLayer::*handler)(engine::Node*));
    // The step between panel places.
    float step() const;
    engine::Vec2 viewOffset(int k, float extra) const;
    void releaseBalloons(engine::Node* parent);

    engine::RefPtr<engine::MenuItemImage> setOnBtn_, setOffBtn_, home_, collect_, musicOn_, musicOff_, save_,
        common_, map_, next_;
    engine::RefPtr<engine::Node> moreGames_;
    engine::RefPtr<engine::Node> miniGame_;
    engine::RefPtr<engine::Menu> panel_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
    float margin_ = 10.0f;
};

// The eight balloons that rise over the screen (the collection button and the celebration).
void addRisingBalloons(engine::Node* parent);
