// RongPingZiView: the bottle game's start, throws, scrolling and end.
#include "minigames/rongpingzi/RongPingZiView.h"

#include "minigames/MiniGamePlayView.h"
#include "minigames/rongpingzi/PingZiView.h"
#include "minigames/rongpingzi/QiaoView.h"
#include "minigames/rongpingzi/RongPingZiData.h"
#include "minigames/rongpingzi/RongPingZiGameOverView.h"
#include "minigames/rongpingzi/RongPingZiPauseView.h"
#include "shell/ToviReaderManager.h"
#include "state/ToviSoundManager.h"

#include <engine/Actions.h>
#include <engine/Director.h>
#include <engine/Label.h>

#include <cstdlib>
#include <numbers>
#include <string>

using namespace engine;

namespace {
// Runs the bottle game as a cycle of scrolling and throwing, steered by the flags in
// RongPingZiData. onMoveQiao holds the pause flag while the nodes slide, then sets the physics
// bodies to match and releases it. onTouchEnded turns one swipe into a throw and sets the start
// flag, which refuses further throws until onGameSuccess clears it and scrolls again. onGameOver
// sets the end flag, after which throws and landings are ignored.
const char* const kPausePicture = "minigame/rongpingzi/A2.png";

Size winSize() {
    return Director::instance().getWinSize();
}

float halfHeight(const Node& node) {
    return node.getContentSize().height * 0.5f * node.getScaleY();
}
} // namespace

void RongPingZiView::onRun() {
    RongPingZiData* data = RongPingZiData::getInstance();
    // Must come before any plank is made: planks read the style for their picture and add
    // themselves to the list that this empties.
    data->reset(std::rand() % 4 + 1);

    Node* bg = addUIBgNode(ToviReaderManager::getNodeFromStudio680_1024(
        "minigame/rongpingzi/rongpingzi_bg.csb", ALIGN_CENTER, SCALE_BIG));
    // The background's children are tagged with style numbers, and only the matching one is shown.
    for (const auto& look : bg->getChildren())
        look->setVisible(look->getTag() == data->getUiStyle());
    auto ui = ToviReaderManager::getNodeFromStudio680_1024("minigame/rongpingzi/rongpingzi.csb",
                                                           ALIGN_CENTER_TOP, SCALE_FULL_X);
    setUINode(ui);
    addChild(ui, 3);
    onChangeScore();

    WeakRef<RongPingZiView> self(this);
    MiniGamePlayView::addPauseButton(this, kPausePicture, 4, [self](Node* sender) {
        if (self)
            self->onPause(sender);
    });

    // The order matters: bodies need the world, and the bottle is placed on the target plank.
    // onMoveQiao then brings in the next plank and starts the first scroll.
    addWorld();
    addQiao(true);
    addPingZi();
    onMoveQiao();
}

void RongPingZiView::addQiao(bool withBody) {
    auto qiao = QiaoView::create();
    addChild(qiao, 1);
    const Size win = winSize();
    // The new plank has already joined the list, so the first one sees a size of 1 and is centred.
    // Later ones start just above the top edge at a quarter, half or three quarters of the width.
    if (RongPingZiData::getInstance()->getQiaoList().size() < 2) {
        qiao->setPosition(win.width / 2, win.height / 2 + halfHeight(*qiao));
    } else {
        const int k = std::rand() % 3 + 1;
        qiao->setPosition(win.width * 0.25f * static_cast<float>(k), win.height + halfHeight(*qiao));
    }
    if (withBody)
        addQiaoBody();
}

void RongPingZiView::addPingZi() {
    Node* target = RongPingZiData::getInstance()->getTargetQiao();
    auto pingZi = PingZiView::create();
    addChild(pingZi, 2);
    setPingZi(pingZi);
    // The top of the plank: with its centre at 520 and half height 20 it is 540, so a bottle of
    // half height 50 is centred at 590.
    const float onPlank = target ? target->getPositionY() + halfHeight(*target) : 0.0f;
    pingZi->setPosition(winSize().width / 2, onPlank + halfHeight(*pingZi));
    addPingZiBody();
}

void RongPingZiView::onMoveQiao() {
    RongPingZiData* data = RongPingZiData::getInstance();
    data->setIsPause(true);
    addQiao(false);
    // Half a window puts the new plank where the first one began: in a window 1000 high, a plank
    // of half height 20 goes from 1020 to 520.
    const float drop = winSize().height / 2;
    auto moveDown = [drop](Node* node) {
        if (node)
            node->runAction(MoveTo::create(0.3, {node->getPositionX(), node->getPositionY() - drop}));
    };
    for (const auto& qiao : data->getQiaoList())
        moveDown(qiao.get());
    moveDown(getPingZi());

    WeakRef<RongPingZiView> self(this);
    // The 0.4 s wait outlasts the 0.3 s slides, so the bodies are set from final positions. The
    // pause flag is released last, once they match.
    runAction(seq(delay(0.4), call([self] {
                      if (!self)
                          return;
                      RongPingZiData* data = RongPingZiData::getInstance();
                      for (const auto& qiao : data->getQiaoList())
                          if (qiao)
                              setBodyFromNode(self->getBodyOf(qiao.get()), *qiao.get());
                      if (Node* pingZi = self->getPingZi())
                          setBodyFromNode(self->getPingZiBody(), *pingZi);
                      data->setIsPause(false);
                  })));
}

bool RongPingZiView::onTouchBegan(Touch* touch, Event*) {
    touchStart_ = touch->getLocation();
    touchStartTime_ = WallClock::now();
    return true;
}

void RongPingZiView::onTouchEnded(Touch* touch, Event*) {
    RongPingZiData* data = RongPingZiData::getInstance();
    Node* pingZi = getPingZi();
    b2Body* body = getPingZiBody();
    if (data->getIsPause() || data->getIsEnd() || data->getIsStart() || !pingZi || !body)
        return;
    const long long held = WallClock::millisecondsBetween(touchStartTime_, WallClock::now());
    const float height = winSize().height;
    // A press at or over the threshold gets one window height, a quicker one two. With height 1000
    // and a bottle of half height 50, the upward speed is 950 or 1950 points a second before
    // conversion to physics units. The swipe's vertical distance plays no part; its horizontal
    // distance sets the sideways speed.
    const float reach = held >= kSlowPressMilliseconds ? height : 2.0f * height;
    const float dx = touch->getLocation().x - touchStart_.x;
    body->SetAwake(true);
    body->SetLinearVelocity(b2Vec2(dx / kPtmRatio, (reach - halfHeight(*pingZi)) / kPtmRatio));
    // Half a turn a second, as Box2D takes radians.
    body->SetAngularVelocity(std::numbers::pi_v<float>);
    ToviSoundManager::getInstance()->onPlayEffect("minigame/rongpingzi/rong.mp3");
    data->setIsStart(true);
}

void RongPingZiView::onPause(Node*) {
    // Nothing is paused; the dialog resumes the game view when it is left, as every game's does.
    RongPingZiPauseView::create()->showOver(this, {}, {this});
}

void RongPingZiView::onGameOver() {
    RongPingZiData* data = RongPingZiData::getInstance();
    // One game-over view a game: a contact and leaving the screen can both happen in one tick.
    if (data->getIsEnd())
        return;
    // Also cancels a pending end of scroll from onMoveQiao, which runs as an action on this view.
    stopAllActions();
    data->setIsEnd(true);
    auto view = RongPingZiGameOverView::create();
    view->setGameView(this);
    addChild(view, 100);
}

void RongPingZiView::onGameSuccess() {
    RongPingZiData* data = RongPingZiData::getInstance();
    // A landing whose 2 s ran out after the bottle went on to end the game does not count.
    if (data->getIsEnd())
        return;
    ToviSoundManager::getInstance()->onPlayEffect("minigame/rongpingzi/success.mp3");
    data->setScore(data->getScore() + 1);
    data->setIsPause(false);
    data->setIsEnd(false);
    data->setIsFall(false);
    data->setIsStart(false);
    onChangeScore();
    // Sets the pause flag again at once, so the next throw has to wait for the scroll.
    onMoveQiao();
}

// Without a "score" label nothing is drawn, but the score itself is kept in the shared data.
void RongPingZiView::onChangeScore() {
    if (auto* score = dynamic_cast<Label*>(getUIPart("score")))
        score->setString(std::to_string(RongPingZiData::getInstance()->getScore()));
}
