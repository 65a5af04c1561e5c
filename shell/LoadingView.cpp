// LoadingView: "loading.png" over the window.
#include "shell/LoadingView.h"

#include "shell/ToviScreenManager.h"
#include "state/ToviSoundManager.h"

#include <engine/Actions.h>
#include <engine/Director.h>
#include <engine/Sprite.h>

using namespace engine;

// Covers the window with one centred picture and, a tenth of a second after creation, hands six
// short effects to the sound manager for preloading. The delay leaves time for the cover to be
// drawn before those calls run.
void LoadingView::onRun() {
    auto cover = Sprite::create("loading.png");
    addChild(cover);
    const Size win = Director::instance().getWinSize();
    cover->setPosition(win.width / 2, win.height / 2);
    cover->setScale(ToviScreenManager::getScreenBigScale());
    runAction(seq(delay(0.1), call([this] { onPreloadMusic(); })));
}

void LoadingView::onPreloadMusic() {
    ToviSoundManager* sound = ToviSoundManager::getInstance();
    for (const char* name :
         {"click_btn.mp3", "lingling.mp3", "shua.mp3", "tumo.mp3", "xiangji.mp3", "xingxing.mp3"})
        sound->onPreloadEffect(name);
}
