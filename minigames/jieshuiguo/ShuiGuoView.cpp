// ShuiGuoView: a piece's picture, start and fall.
#include "minigames/jieshuiguo/ShuiGuoView.h"

#include "minigames/jieshuiguo/JieShuiGuoView.h"
#include "shell/ToviScreenManager.h"

#include <engine/Actions.h>
#include <engine/Director.h>

#include <cstdlib>

using namespace engine;

void ShuiGuoView::onRun() {
    const int n = std::rand() % 10 + 1;
    isZhaDan_ = n > 8;
    setPicture("minigame/jieshuiguo/node" + std::to_string(isZhaDan_ ? 9 : n) + ".png", "shuiguo",
               ToviScreenManager::getScreenSmallScale());
    const Size size = getContentSize();

    const Size win = Director::instance().getWinSize();
    const float w = size.width * getScaleX();
    const float h = size.height * getScaleY();
    // The range of x is at least 1 so that a piece wider than the window still gets a place.
    const int range = std::max(1, static_cast<int>(win.width - w));
    const float x = static_cast<float>(static_cast<int>(std::rand() % range + w * 0.5f));
    setPosition(x, win.height + h * 0.5f);
    const int seconds = std::rand() % 4 + 3;
    WeakRef<ShuiGuoView> self(this);
    runAction(seq(MoveTo::create(seconds, {x, -h * 0.5f}), call([self] {
                      if (self)
                          self->onDied();
                  })));
}

void ShuiGuoView::onDied() {
    RefPtr<ShuiGuoView> keep(this);
    if (auto* game = dynamic_cast<JieShuiGuoView*>(getParent()))
        game->removeShuiGuo(this);
    removeAllChildren();
}
