// QiaoView: the plank's picture and size.
#include "minigames/rongpingzi/QiaoView.h"

#include "minigames/rongpingzi/RongPingZiData.h"
#include "shell/ToviScreenManager.h"

#include <engine/Sprite.h>

#include <cstdlib>
#include <string>

using namespace engine;

void QiaoView::onRun() {
    RongPingZiData* data = RongPingZiData::getInstance();
    data->getQiaoList().emplace_back(this);
    const std::string stem =
        "tiaoban" + std::to_string(std::rand() % 3 + 1) + "_" + std::to_string(data->getUiStyle());
    auto sprite = Sprite::create("minigame/rongpingzi/" + stem + ".png");
    sprite->setName(stem);
    setName("qiao");
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(sprite->getContentSize());
    sprite->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    addChild(sprite);
    setScale(ToviScreenManager::getScreenSmallScale680_1024());
}
