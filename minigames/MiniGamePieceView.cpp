// MiniGamePieceView: one picture, centred.
#include "minigames/MiniGamePieceView.h"

using namespace engine;

// Wraps one image in a piece of its size: a 100 by 60 picture puts the sprite at (50, 30). The
// returned pointer is borrowed from the child.
Sprite* MiniGamePieceView::setPicture(const std::string& file, const std::string& name, float scale) {
    auto sprite = Sprite::create(file);
    sprite->setName(name);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(sprite->getContentSize());
    sprite->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    addChild(sprite);
    setScale(scale);
    return sprite.get();
}
