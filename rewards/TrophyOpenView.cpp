// TrophyOpenView: the earned trophy grows, pulses and glows.
#include "rewards/TrophyOpenView.h"

#include "rewards/TrophyManager.h"
#include "shell/ToviReaderManager.h"
#include "shell/ToviScreenManager.h"
#include "state/ToviSoundManager.h"

#include <engine/Actions.h>
#include <engine/ParticleSystem.h>

using namespace engine;

// Shows the pending trophy over a gray layer, with sound, sparkle and glow, and moves on to the
// trophy room after 4 s. onJiangBei picks the trophy by the manager's pending id, so it has to run
// before that id is reset. The glow starts hidden and is revealed by the trophy's own action once
// it has grown.
void TrophyOpenView::onRun() {
    addGrayLayer();
    Node* ui =
        addUINode(ToviReaderManager::getNodeFromStudio("jiangbei_open.csb", ALIGN_CENTER, SCALE_SMALL));
    onJiangBei();
    TrophyManager::getInstance()->setNewOpenTrophy(0);
    if (Node* glow = ui->getChildByName("guang")) {
        glow->setVisible(false);
        // One full turn takes 2 s; going from 360 back to 0 looks the same and lets the next round
        // start afresh.
        glow->runAction(forever(seq(RotateTo::create(1.0, 180), RotateTo::create(1.0, 360),
                                    call([glow] { glow->setRotation(0); }))));
    }
    runAction(seq(delay(4.0), call([] { ToviScreenManager::getInstance()->changeScene(TROPHY_SCENE, true); }),
                  RemoveSelf::create()));
    ToviSoundManager::getInstance()->onPlayEffect("hecai.mp3");
}

void TrophyOpenView::onJiangBei() {
    Node* ui = getUINode();
    const int pending = TrophyManager::getInstance()->getNewOpenTrophy();
    // The loop adds the sparkle to the same parent, so it walks a snapshot of the children.
    for (auto& child : ui->childrenSnapshot()) {
        if (child->getName() != "jiangbei")
            continue;
        if (child->getTag() != pending) {
            child->setVisible(false);
            continue;
        }
        child->setVisible(true);
        ToviSoundManager::getInstance()->onPlayEffect("sanhua.mp3");
        auto sparkle = ParticleSystem::create("sanhua1.plist");
        sparkle->setPosition(child->getPosition());
        ui->addChild(sparkle);
        child->setScale(0);
        // The raw pointer is enough because the action runs on this very node. The UI node is held
        // weakly, as it may be gone when the callback comes.
        Node* trophy = child.get();
        WeakRef<Node> weakUi(ui);
        trophy->runAction(seq(EaseBackOut::create(ScaleTo::create(0.5, 1.0f)), call([trophy, weakUi] {
                                  if (Node* u = weakUi.get())
                                      if (Node* glow = u->getChildByName("guang"))
                                          glow->setVisible(true);
                                  // An endless action cannot be a step of a sequence, so the pulse
                                  // is started from the callback, after the 0.5 s growth.
                                  trophy->runAction(
                                      forever(seq(EaseBackOut::create(ScaleTo::create(0.5, 1.2f)),
                                                  EaseBackOut::create(ScaleTo::create(0.5, 0.8f)))));
                              })));
    }
}
