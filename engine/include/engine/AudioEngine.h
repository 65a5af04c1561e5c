// AudioEngine: sound effects and music through one installed backend.
//
// The game talks to AudioEngine::instance(); the host installs a backend (AudioBackend.h):
// SdlMixerBackend plays through the sound card, RecordingBackend only records, for headless
// runs and tests. Until one is installed, a silent RecordingBackend answers.
#pragma once

#include "engine/AudioBackend.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AudioEngine {
public:
    static AudioEngine& instance();

    // Installs the backend every call goes to; null puts back a silent RecordingBackend.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

    // Effect ids come from the backend: 0 when nothing plays.
    unsigned playEffect(std::string_view name, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void preloadEffect(std::string_view name);

    void playMusic(std::string_view name, bool loop = true);
    void pauseMusic();
    void resumeMusic();
    void stopMusic(bool releaseData = false);
    bool isMusicPlaying() const;

private:
    AudioEngine();
    std::string pathFor(std::string_view name) const;

    std::unique_ptr<AudioBackend> backend_;
};

} // namespace engine
