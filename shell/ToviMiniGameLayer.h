// ToviMiniGameLayer: the top layer, where a running mini-game replaces every other layer.
// Its particle bursts remove themselves once they have run out.
#pragma once

#include <engine/Node.h>

#include <string>

class ToviMiniGameLayer : public engine::Layer {
public:
    static ToviMiniGameLayer* getInstance();
    std::string className() const override { return "ToviMiniGameLayer"; }

    void addMiniGame(engine::Node* node);
    void removeMiniGame(engine::Node* node);
    void addParticle(const std::string& fileName, engine::Vec2 position);
    void addParticle(const std::string& fileName, engine::Node* node);

private:
    // How often a burst looks whether it has run out.
    static constexpr float kFinishedCheckSeconds = 0.1f;

    bool bannerWasVisible_ = false;
    // A game is up (the other layers are hidden) from addMiniGame until removeMiniGame.
    bool gameShown_ = false;
};
