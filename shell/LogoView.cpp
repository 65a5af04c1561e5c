// LogoView: logo, then HOME_SCENE after 0.5 s.
#include "shell/LogoView.h"

#include "shell/ToviScreenManager.h"

#include <engine/Actions.h>
#include <engine/Director.h>
#include <engine/Sprite.h>

using namespace engine;

// Centres one picture, scaled by the big screen factor, and queues a delayed call that asks the
// screen manager for the home screen; no touch is needed to move on.
void LogoView::onRun() {
    auto logo = Sprite::create("logo.png");
    addChild(logo);
    logo->setScale(ToviScreenManager::getScreenBigScale());
    const Size win = Director::instance().getWinSize();
    logo->setPosition(win.width / 2, win.height / 2);
    runAction(seq(delay(0.5), call([] { ToviScreenManager::getInstance()->changeScene(HOME_SCENE, true); })));
}
