// ToviBgLayer: the bottom layer. It carries no pictures; it owns the back key, the one
// keyboard listener of the game: the first press of a run asks the Java side for its
// common panel, every later press for the exit dialog.
#pragma once

#include <engine/EventDispatcher.h>
#include <engine/Node.h>

class ToviBgLayer : public engine::Layer {
public:
    static ToviBgLayer* getInstance();
    std::string className() const override { return "ToviBgLayer"; }
    void onEnter() override;
    void onKeyReleased(engine::KeyCode keyCode, engine::Event* event);

private:
    engine::RefPtr<engine::EventListenerKeyboard> keys_;
};
