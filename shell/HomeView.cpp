// HomeView: title entrance, start pulse, and the three buttons.
#include "shell/HomeView.h"

#include "shell/ShellHooks.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviReaderManager.h"
#include "shell/ToviScreenManager.h"
#include "state/ToviSDKManager.h"
#include "state/ToviSoundManager.h"

#include <engine/Actions.h>

using namespace engine;

// Builds the home screen and plays its entrance in steps: the title drops in first, "common" grows
// from 0.5 s, and "start" begins to pulse at 1 s. The layout's scale of "start" is kept in
// startScale_ before onTitleStart sets it to 0, and both the pulse and the tap animation are
// measured against it. A tap on "start" leads to the map, while the other buttons call the SDK
// manager.
void HomeView::onRun() {
    addUIBgNode(ToviReaderManager::getNodeFromStudio("kaichang_bj.csb", ALIGN_CENTER, SCALE_BIG));
    Node* ui =
        addUINode(ToviReaderManager::getNodeFromStudio("kaichang.csb", ALIGN_CENTER_BOTTOM, SCALE_SMALL));
    if (Node* start = ui->getChildByName("start"))
        startScale_ = start->getScale();
    onTitleStart();
    addChild(shellHooks().makeMoreGamesView());
}

void HomeView::onTitleStart() {
    Node* ui = getUINode();
    if (!ui)
        return;
    if (Node* title = ui->getChildByName("title")) {
        const Vec2 home = title->getPosition();
        // Starts 300 units above its place, drops in 0.5 s, then squashes and stretches for 0.3 s.
        title->setPosition(home + Vec2{0, 300});
        title->runAction(seq(EaseBackOut::create(MoveTo::create(0.5, home)), ScaleTo::create(0.1, 1.1f, 0.8f),
                             ScaleTo::create(0.1, 0.9f, 1.1f), ScaleTo::create(0.1, 1.0f)));
        WeakRef<Node> weakTitle(title);
        // The endless hop runs beside the sequence above and starts when the drop ends. Each jump
        // targets home, so the title does not drift.
        title->runAction(seq(delay(0.5), call([weakTitle, home] {
                                 if (Node* t = weakTitle.get())
                                     t->runAction(forever(JumpTo::create(1.0, home, 20, 1)));
                             })));
    }
    if (Node* common = ui->getChildByName("common")) {
        common->setScale(0);
        common->runAction(seq(delay(0.5), ScaleTo::create(0.5, 1.0f)));
    }
    if (Node* start = ui->getChildByName("start")) {
        start->setScale(0);
        const float s = startScale_;
        start->runAction(seq(delay(1.0), call([start, s] {
                                 // With a layout scale of 0.8 the button swings between 0.88 and
                                 // 0.8.
                                 start->runAction(
                                     forever(seq(EaseBackOut::create(ScaleTo::create(0.5, 1.1f * s)),
                                                 EaseBackOut::create(ScaleTo::create(0.5, s)))));
                             })));
    }
}

bool HomeView::onTouchBegan(Touch* touch, Event*) {
    if (Node* click = getClickNode()) {
        // "start" remains the click node after its tap, so further touches are refused while the
        // scene change is on its way.
        if (click->getName() == "start")
            return false;
    }
    return claimFirstHitButton(touch->getLocation(), {"start", "common", "moregame"}) != nullptr;
}

void HomeView::onTouchEnded(Touch*, Event*) {
    Node* click = getClickNode();
    if (!click)
        return;
    const std::string& name = click->getName();
    if (name == "start")
        onStart();
    else if (name == "common")
        ToviSDKManager::onCommon();
    else if (name == "moregame")
        ToviSDKManager::onMore();
}

void HomeView::onStart() {
    Node* start = getUINode() ? getUINode()->getChildByName("start") : nullptr;
    ToviSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
    if (!start)
        return;
    ToviEffectLayer::getInstance()->addParticle("xiaoxing.plist", start);
    // The endless pulse would otherwise go on changing the scale during the tap animation. It can
    // stop at any size, hence the reset to the layout's scale.
    start->stopAllActions();
    start->setScale(startScale_);
    // The scene changes after the 0.2 s bounce, so the player sees the button react.
    start->runAction(seq(EaseBackOut::create(ScaleTo::create(0.1, 1.1f * startScale_)),
                         EaseBackOut::create(ScaleTo::create(0.1, startScale_)),
                         call([] { ToviScreenManager::getInstance()->changeScene(MAP_SCENE, true); })));
}
