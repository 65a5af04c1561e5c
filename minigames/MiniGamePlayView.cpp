// MiniGamePlayView: time, score, pause button and the delayed game-over view.
#include "minigames/MiniGamePlayView.h"

#include "minigames/MiniGameOverView.h"
#include "shell/ToviScreenManager.h"
#include "state/ToviSoundManager.h"

#include <engine/Actions.h>
#include <engine/Director.h>
#include <engine/Label.h>

using namespace engine;

namespace {
// Runs the countdown and the score display of a game and closes it with the result dialog. Each
// updateTimer call goes on to onChangeTimer, which writes the time or, once it has run out, passes
// control to the subclass's onGameOver. The subclass must schedule the ticks itself and call
// showGameOverView from its own ending. A text that the layout lacks is skipped.
void setText(Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<Label*>(node))
        label->setString(text);
}

std::string twoDigits(int n) {
    return n < 10 ? std::string("0").append(std::to_string(n)) : std::to_string(n);
}
} // namespace

// 90 gives "01:30"; minutes do not roll over into hours, so 3600 gives "60:00".
std::string MiniGamePlayView::timerText(int seconds) {
    return twoDigits(seconds / 60) + ":" + twoDigits(seconds % 60);
}

void MiniGamePlayView::updateTimer(float) {
    --timer_;
    onChangeTimer();
}

void MiniGamePlayView::onChangeTimer() {
    // 0 is still shown as "00:00", so a game starting at 60 ends on the 61st tick, not the 60th.
    if (timer_ < 0) {
        ToviSoundManager::getInstance()->onPlayEffect(getTimeUpEffect());
        onGameOver();
        return;
    }
    setText(getUIPart("shijian"), timerText(timer_));
}

void MiniGamePlayView::onChangeScore() {
    setText(getUIPart("score"), std::to_string(score_));
}

Menu* MiniGamePlayView::addPauseButton(Node* view, const std::string& picture, int z,
                                       MenuItem::Callback onPause) {
    auto item = MenuItemImage::create(picture, picture, picture, std::move(onPause));
    item->setName("pause");
    item->setScale(ToviScreenManager::getScreenSmallScale());
    const Size win = Director::instance().getWinSize();
    // The scale must already be set, since it enters the width: an item 100 wide at scale 0.8 sits
    // 40 left of the window's right edge.
    item->setPosition(win.width - item->getContentSize().width * 0.5f * item->getScaleX(),
                      win.height - 160 * ToviScreenManager::getScreenBigScale());
    auto menu = Menu::create({item.get()});
    menu->setName("pause_menu");
    menu->setPosition(0, 0);
    view->addChild(menu.get(), z);
    return menu.get();
}

void MiniGamePlayView::showGameOverView() {
    // The call-back holds the view weakly, so it neither keeps the view alive nor touches one that
    // is gone.
    WeakRef<MiniGamePlayView> self(this);
    runAction(seq(delay(0.1), call([self] {
                      if (!self)
                          return;
                      RefPtr<MiniGameOverView> view = self->createGameOverView();
                      view->setGameView(self.get());
                      // This pays the coins, so a game must reach showGameOverView only once.
                      view->onChangeScore(self->getScore());
                      self->addChild(view.get(), 100);
                  })));
}
