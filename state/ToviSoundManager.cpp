// ToviSoundManager: effects at pitch 1, pan 0, gain 1; music looping.
#include "state/ToviSoundManager.h"

#include "platform/GameSingletons.h"

#include <engine/AudioEngine.h>

#include <algorithm>

using engine::AudioEngine;

// Passes sound requests to the audio engine under one switch, soundOn_. Effects asked for while it
// is off are dropped, not queued. Each looping effect leaves its name and engine id in loops_, so
// it can be stopped by name later; whatever stops all effects must empty that list too.
ToviSoundManager* ToviSoundManager::getInstance() {
    static ToviSoundManager* instance = nullptr;
    return GameSingletons::get(instance, [] { return new ToviSoundManager(); });
}

void ToviSoundManager::onPlayEffect(const std::string& name) {
    if (soundOn_)
        AudioEngine::instance().playEffect(name, false, 1.0f, 0.0f, 1.0f);
}

void ToviSoundManager::onPlayLoopEffect(const std::string& name) {
    if (!soundOn_)
        return;
    const unsigned id = AudioEngine::instance().playEffect(name, true, 1.0f, 0.0f, 1.0f);
    loops_.push_back({name, id});
}

void ToviSoundManager::onStopLoopEffect(const std::string& name) {
    auto it = std::find_if(loops_.begin(), loops_.end(), [&](const LoopEffect& e) { return e.name == name; });
    if (it == loops_.end())
        return;
    AudioEngine::instance().stopEffect(it->id);
    loops_.erase(it);
}

void ToviSoundManager::onStopAllEffect() {
    AudioEngine::instance().stopAllEffects();
    // The loops are stopped too: an entry kept now would be the one a later loop of the same
    // name stops in its place, and that loop would play on.
    loops_.clear();
}

void ToviSoundManager::onPreloadEffect(const std::string& name) {
    AudioEngine::instance().preloadEffect(name);
}

void ToviSoundManager::onPlayBgSound(const std::string& name) {
    AudioEngine::instance().playMusic(name, true);
    if (!soundOn_)
        AudioEngine::instance().stopMusic(false);
}

// The music is only paused, so onPlaySound() can resume it. The loops are stopped for good:
// onPlaySound() does not start them again.
void ToviSoundManager::onStopSound() {
    soundOn_ = false;
    AudioEngine::instance().stopAllEffects();
    loops_.clear();
    AudioEngine::instance().pauseMusic();
}

void ToviSoundManager::onPlaySound() {
    soundOn_ = true;
    AudioEngine::instance().resumeMusic();
}

void ToviSoundManager::onStopBgSoundAD() {
    if (soundOn_)
        AudioEngine::instance().pauseMusic();
}

// Without this check, the end of a video would bring back music that the player had switched off.
void ToviSoundManager::onPlayBgSoundAD() {
    if (soundOn_)
        AudioEngine::instance().resumeMusic();
}

// Resets this object's own state only; the engine is not told to stop anything.
void ToviSoundManager::reset() {
    soundOn_ = true;
    loops_.clear();
}
