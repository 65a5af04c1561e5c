// DiShuView: a piece's rise and fall, and what a hit does.
#include "minigames/dishu/DiShuView.h"

#include "minigames/dishu/DaDiShuView.h"
#include "shell/ToviMiniGameLayer.h"
#include "state/ToviSoundManager.h"

#include <engine/Actions.h>
#include <engine/Sprite.h>

#include <cstdlib>

using namespace engine;

// Gives a piece its look and carries it to one of two ends. If the sprite's rise-and-sink sequence
// runs out, onDied(false) clears the piece at once. A hit stops that sequence and finishes the
// piece from a delayed action instead, so the two endings do not both run. Callbacks reach the
// piece through a weak handle, because it may be gone when they fire.
void DiShuView::onRun() {
    isZhaDan_ = std::rand() % 4 == 0;
    auto sprite = Sprite::create(isZhaDan_ ? "minigame/dishu/zhadan.png" : "minigame/dishu/dishu1.png");
    sprite->setName("dishu");
    sprite->setPosition(0, 0);
    addChild(sprite.get());
    WeakRef<DiShuView> self(this);
    sprite->runAction(seq(MoveTo::create(0.2, {0, 80}), delay(1.2), MoveTo::create(0.2, {0, 0}), call([self] {
                              if (self)
                                  self->onDied(false);
                          })));
}

void DiShuView::onDied(bool hit) {
    isDied_ = true;
    if (!hit) {
        removeAllChildren();
        if (DaDiShuView* game = gameView_.get())
            game->removeDiShu(this);
        return;
    }
    // The pending onDied(false) is the last step of the sprite's own sequence, so stopping the
    // sprite's actions cancels it along with the movement.
    Node* sprite = getChildByName("dishu");
    if (sprite)
        sprite->stopAllActions();
    WeakRef<DiShuView> self(this);
    runAction(seq(delay(0.3), call([self] {
                      if (!self)
                          return;
                      DiShuView* piece = self.get();
                      // Looked up again after the delay, since the sprite found at the hit may
                      // have been removed meanwhile.
                      Node* sprite = piece->getChildByName("dishu");
                      DaDiShuView* game = piece->getGameView();
                      if (piece->getIsZhaDan()) {
                          ToviSoundManager::getInstance()->onPlayEffect("minigame/dishu/zhadan.mp3");
                          ToviMiniGameLayer::getInstance()->addParticle("minigame/dishu/baozha.plist",
                                                                        sprite);
                          if (game)
                              game->removeDiShu(piece);
                          piece->removeAllChildren();
                          return;
                      }
                      ToviSoundManager::getInstance()->onPlayEffect("minigame/dishu/dadishu.mp3");
                      ToviMiniGameLayer::getInstance()->addParticle("minigame/dishu/jida.plist", sprite);
                      if (game) {
                          game->setScore(game->getScore() + 1);
                          game->onChangeScore();
                      }
                      if (!sprite)
                          return;
                      // Drops from whatever height the hit froze it at. The piece stays in the
                      // game's list until it lands.
                      sprite->runAction(seq(JumpTo::create(0.2, {0, 0}, 10, 1), call([self] {
                                                if (!self)
                                                    return;
                                                if (DaDiShuView* game = self->getGameView())
                                                    game->removeDiShu(self.get());
                                                self->removeAllChildren();
                                            })));
                  })));
}
