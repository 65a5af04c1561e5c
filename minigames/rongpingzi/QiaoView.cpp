// QiaoView: the plank's picture and size.
#include "minigames/rongpingzi/QiaoView.h"

#include "minigames/rongpingzi/RongPingZiData.h"
#include "shell/ToviScreenManager.h"

#include <cstdlib>
#include <string>

using namespace engine;

// Adds itself to the end of the shared plank list, then combines a random width with the current
// style: width 3 in style 2 gives "tiaoban3_2". The shared data must therefore be reset
// beforehand.
void QiaoView::onRun() {
    RongPingZiData* data = RongPingZiData::getInstance();
    data->getQiaoList().emplace_back(this);
    const std::string stem =
        "tiaoban" + std::to_string(std::rand() % 3 + 1) + "_" + std::to_string(data->getUiStyle());
    setName("qiao");
    setPicture("minigame/rongpingzi/" + stem + ".png", stem,
               ToviScreenManager::getScreenSmallScale680_1024());
}
