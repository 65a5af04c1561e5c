// ToviMiniGameLayer: the top layer, where a running mini-game replaces every other layer.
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
    bool bannerWasVisible_ = false;
};
