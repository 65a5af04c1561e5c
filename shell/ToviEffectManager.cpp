// ToviEffectManager: bounces and reward particles.
#include "shell/ToviEffectManager.h"

#include "platform/GameSingletons.h"
#include "shell/ToviEffectLayer.h"
#include "state/ToviSoundManager.h"

#include <engine/Actions.h>

#include <cstdlib>
#include <string>

using namespace engine;

// Plays feedback on a node through actions run on the node itself, while reward bursts go to the
// effect layer and the sound manager. It keeps no state between calls.
ToviEffectManager* ToviEffectManager::getInstance() {
    static ToviEffectManager* instance = nullptr;
    return GameSingletons::get(instance, [] { return new ToviEffectManager(); });
}

void ToviEffectManager::playBigToSmall(Node* node, std::function<void()> callback) {
    if (!node)
        return;
    // The current scale is the one returned to: 0.5 swells to 0.6 and settles at 0.5.
    const float s = node->getScale();
    node->runAction(seq(EaseBackOut::create(ScaleTo::create(0.2, 1.2f * s)),
                        EaseBackOut::create(ScaleTo::create(0.2, s))));
    // A separate action as long as the two 0.2 s halves. A null node has returned earlier, without
    // calling back.
    if (callback)
        node->runAction(seq(delay(0.4), call(std::move(callback))));
}

void ToviEffectManager::addDressUpPar(Node* node) {
    // Picks one of the files numbered 1 to 3.
    const int n = std::rand() % 3 + 1;
    ToviEffectLayer::getInstance()->addParticle("sanhua" + std::to_string(n) + ".plist", node);
    ToviSoundManager::getInstance()->onPlayEffect("lingling.mp3");
}

void ToviEffectManager::addFinishedPar(Node* node) {
    const int n = std::rand() % 4 + 1;
    ToviEffectLayer::getInstance()->addParticle("wancheng" + std::to_string(n) + ".plist", node);
    ToviSoundManager::getInstance()->onPlayEffect("lingling.mp3");
}
