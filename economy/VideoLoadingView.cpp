// VideoLoadingView: backdrop, spinner, and a listener that takes every touch.
#include "economy/VideoLoadingView.h"

#include "shell/ToviScreenManager.h"

#include <engine/Actions.h>
#include <engine/Director.h>
#include <engine/Sprite.h>

using namespace engine;

void VideoLoadingView::onRun() {
    addGrayLayer();
    auto spinner = Sprite::create("ministore/video_loading.png");
    spinner->setName("video_loading");
    const Size win = Director::instance().getWinSize();
    spinner->setPosition(win.width / 2, win.height / 2);
    spinner->setScale(ToviScreenManager::getScreenBigScale680_1024());
    addChild(spinner);
    // Two half turns, then back to 0 so the angle never grows.
    spinner->runAction(forever(seq(RotateTo::create(1.0, 180), RotateTo::create(1.0, 360),
                                   CallFunc::create([s = WeakRef<Sprite>(spinner.get())] {
                                       if (s)
                                           s->setRotation(0);
                                   }))));
}

bool VideoLoadingView::onTouchBegan(Touch*, Event*) {
    return true;
}
