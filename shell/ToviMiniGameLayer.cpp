// ToviMiniGameLayer: hides and restores the five other layers and the banner.
#include "shell/ToviMiniGameLayer.h"

#include "platform/GameSingletons.h"
#include "shell/ToviBgLayer.h"
#include "shell/ToviButtonLayer.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviLayerSingleton.h"
#include "shell/ToviMainLayer.h"
#include "shell/ToviScreenManager.h"
#include "shell/ToviUiLayer.h"
#include "state/ToviData.h"
#include "state/ToviSDKManager.h"

#include <engine/ParticleSystem.h>

using namespace engine;

ToviMiniGameLayer* ToviMiniGameLayer::getInstance() {
    static ToviMiniGameLayer* instance = nullptr;
    return GameSingletons::get(instance, makeLayerSingleton<ToviMiniGameLayer>);
}

namespace {
void setOtherLayersVisible(bool visible) {
    ToviBgLayer::getInstance()->setVisible(visible);
    ToviMainLayer::getInstance()->setVisible(visible);
    ToviButtonLayer::getInstance()->setVisible(visible);
    ToviUiLayer::getInstance()->setVisible(visible);
    ToviEffectLayer::getInstance()->setVisible(visible);
}
} // namespace

void ToviMiniGameLayer::addMiniGame(Node* node) {
    // "again" puts a new game in place of the old one without leaving: the banner was hidden
    // by the first game, and what it was before that is what leaving must bring back.
    if (!gameShown_) {
        bannerWasVisible_ = ToviData::getInstance()->getBannerVisible();
        if (bannerWasVisible_)
            ToviSDKManager::hideBanner();
        setOtherLayersVisible(false);
        gameShown_ = true;
    }
    addChild(node);
}

void ToviMiniGameLayer::removeMiniGame(Node* node) {
    if (bannerWasVisible_)
        ToviSDKManager::showBanner();
    bannerWasVisible_ = false;
    gameShown_ = false;
    setOtherLayersVisible(true);
    removeChild(node, true);
}

void ToviMiniGameLayer::addParticle(const std::string& fileName, Vec2 position) {
    auto particle = ParticleSystem::create(fileName);
    particle->setPosition(position);
    particle->setScale(ToviScreenManager::getScreenSmallScale());
    // A burst that has run out goes, so bursts do not pile up on the layer game after game.
    ParticleSystem* burst = particle.get();
    burst->schedule(
        [burst](float) {
            if (burst->isFinished())
                burst->removeFromParent();
        },
        "removeWhenFinished", kFinishedCheckSeconds);
    addChild(particle);
}

void ToviMiniGameLayer::addParticle(const std::string& fileName, Node* node) {
    if (!node)
        return;
    const Vec2 world =
        node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
    addParticle(fileName, world);
}
