// PingZiView: the bottle's picture and size.
#include "minigames/rongpingzi/PingZiView.h"

#include "shell/ToviScreenManager.h"

#include <cstdlib>
#include <string>

// Picks one picture from "pingzi1" to "pingzi8" at random; the node's own name is "pingzi"
// whichever is chosen.
void PingZiView::onRun() {
    const std::string stem = "pingzi" + std::to_string(std::rand() % 8 + 1);
    setName("pingzi");
    setPicture("minigame/rongpingzi/" + stem + ".png", stem,
               ToviScreenManager::getScreenSmallScale680_1024());
}
