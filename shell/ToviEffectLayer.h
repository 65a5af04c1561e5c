// ToviEffectLayer: above the screens and dialogs. It draws what points the child to the
// next action (click, instruct, move and circle heads), particle bursts, the falling stars
// of the home screen, and the drag copy; while a drag copy ("drop_view") exists it claims
// every new touch, so one drag runs at a time.
#pragma once

#include <engine/EventDispatcher.h>
#include <engine/Node.h>

#include <string>

enum HEADPOSITION : int {
    HEAD_LEFT_TOP = 0,
    HEAD_LEFT = 1,
    HEAD_LEFT_BOTTOM = 2,
    HEAD_RIGHT_TOP = 3,
    HEAD_RIGHT = 4,
    HEAD_RIGHT_BOTTOM = 5,
    HEAD_CENTER = 6,
    HEAD_TOP = 7,
    HEAD_BOTTOM = 8,
};

enum HEADMOVE : int {
    HEAD_MOVE_DOWN = 0,
    HEAD_MOVE_UP = 1,
    HEAD_MOVE_RIGHT_DOWN = 4,
    HEAD_MOVE_RIGHT_UP = 5,
    HEAD_MOVE_LEFT_DOWN = 6,
    HEAD_MOVE_LEFT_UP = 7,
};

class ToviEffectLayer : public engine::Layer {
public:
    static ToviEffectLayer* getInstance();
    std::string className() const override { return "ToviEffectLayer"; }

    virtual bool getIsScreenStar() const { return isScreenStar_; }
    virtual void setIsScreenStar(bool on) { isScreenStar_ = on; }

    void addClickHead(engine::Node* node, HEADPOSITION position);
    void removeClickHead();
    void addInstructHead(engine::Node* node, HEADPOSITION position, HEADMOVE move, bool outside);
    void removeInstructHead();
    void addMoveHead(engine::Vec2 from, engine::Vec2 to);
    void addMoveHead(engine::Node* node, engine::Vec2 to);
    void addMoveHead(engine::Node* from, engine::Node* to);
    void removeMoveHead();
    void addCricleHead(engine::Node* node);
    void removeCricleHead();
    void addParticle(const std::string& fileName, engine::Vec2 position);
    void addParticle(const std::string& fileName, engine::Node* node);
    void addScreenStar();

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    // The bobbing offset of an instruct head.
    static engine::Vec2 headMoveOffset(int move);

private:
    bool isScreenStar_ = false;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
};

// A node's anchor point in world space.
engine::Vec2 worldPositionOf(const engine::Node* node);
