// GameTeardown: the engine's running state goes first, while every singleton still answers the
// nodes that leave the scene; then the singletons, whose layers hold the last nodes.
#include "game/GameTeardown.h"

#include "platform/GameSingletons.h"

#include <engine/AudioEngine.h>
#include <engine/Director.h>
#include <engine/FileUtils.h>
#include <engine/Log.h>
#include <engine/SettingsStore.h>

#include <cstdlib>

void tearDownGame() {
    engine::Director::reset();
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.stopAllEffects();
    audio.stopMusic(true);
    GameSingletons::destroyAll();
    engine::SettingsStore::resetInstance();
    engine::FileUtils::instance().clearSearchPaths();
    engine::Director::instance().purgeCachedData();
    // A process that never seeded the generator draws as if seeded with 1.
    std::srand(1);
    engine::forgetReportedErrors();
}
