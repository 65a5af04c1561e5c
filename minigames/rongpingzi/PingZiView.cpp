// PingZiView: the bottle's picture and size.
#include "minigames/rongpingzi/PingZiView.h"

#include "shell/ToviScreenManager.h"

#include <engine/Sprite.h>

#include <cstdlib>
#include <string>

using namespace engine;

void PingZiView::onRun() {
    const std::string stem = "pingzi" + std::to_string(std::rand() % 8 + 1);
    auto sprite = Sprite::create("minigame/rongpingzi/" + stem + ".png");
    sprite->setName(stem);
    setName("pingzi");
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(sprite->getContentSize());
    sprite->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    addChild(sprite);
    setScale(ToviScreenManager::getScreenSmallScale680_1024());
}
