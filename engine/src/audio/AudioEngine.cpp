// AudioEngine: resolves the game's names through FileUtils and forwards to the backend.
#include "engine/AudioEngine.h"

#include "engine/FileUtils.h"
#include "engine/RecordingBackend.h"

namespace engine {

// Forwards sound calls to a replaceable backend and turns names into paths on the way when the
// backend asks for that. A recording backend stands in from the start, so the forwarding methods
// use backend_ without a null check.
AudioEngine::AudioEngine() : backend_(std::make_unique<RecordingBackend>()) {}

AudioEngine& AudioEngine::instance() {
    static AudioEngine engine;
    return engine;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Null brings back a recording backend, which keeps backend_ non-null. Effect ids come from
    // the backend, so ids handed out by the previous one mean nothing to the new one.
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingBackend>();
}

std::string AudioEngine::pathFor(std::string_view name) const {
    if (!backend_->wantsResolvedPaths())
        return std::string(name);
    std::string full = FileUtils::instance().fullPathForFilename(name);
    // An unresolved name is passed on unchanged, so the backend still gets a name to report.
    return full.empty() ? std::string(name) : full;
}

unsigned AudioEngine::playEffect(std::string_view name, bool loop, float pitch, float pan, float gain) {
    return backend_->playEffect(pathFor(name), loop, pitch, pan, gain);
}

void AudioEngine::stopEffect(unsigned id) {
    backend_->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    backend_->stopAllEffects();
}

void AudioEngine::preloadEffect(std::string_view name) {
    backend_->preloadEffect(pathFor(name));
}

void AudioEngine::playMusic(std::string_view name, bool loop) {
    backend_->playMusic(pathFor(name), loop);
}

void AudioEngine::pauseMusic() {
    backend_->pauseMusic();
}

void AudioEngine::resumeMusic() {
    backend_->resumeMusic();
}

void AudioEngine::stopMusic(bool releaseData) {
    backend_->stopMusic(releaseData);
}

bool AudioEngine::isMusicPlaying() const {
    return backend_->isMusicPlaying();
}

} // namespace engine
