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

// Each call goes to the backend's call of the same name (AudioBackend.h says what it promises),
// with the game's name turned into a full path first for a backend that plays files.
class AudioEngine {
public:
    // The process's one AudioEngine, made on first use with a silent RecordingBackend.
    static AudioEngine& instance();

    // Installs the backend every call goes to; null puts back a silent RecordingBackend. The
    // backend installed before is destroyed (what it played stops with it).
    void setBackend(std::unique_ptr<AudioBackend> backend);
    // The installed backend; valid until the next setBackend().
    AudioBackend& backend() { return *backend_; }

    // Starts an effect once, or in a loop until stopped; its id comes from the backend, 0 when
    // nothing plays.
    unsigned playEffect(std::string_view name, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    // Stops that effect; a stale or unknown id is ignored.
    void stopEffect(unsigned id);
    // Stops every effect.
    void stopAllEffects();
    // Readies an effect for a quick first play.
    void preloadEffect(std::string_view name);

    // Starts a music track in place of the one that plays, looping unless told otherwise.
    void playMusic(std::string_view name, bool loop = true);
    // Holds the music where it is / lets it go on.
    void pauseMusic();
    void resumeMusic();
    // Stops the music; releaseData frees the decoded track too.
    void stopMusic(bool releaseData = false);
    // True while music plays and is not paused.
    bool isMusicPlaying() const;

private:
    AudioEngine();
    std::string pathFor(std::string_view name) const;

    std::unique_ptr<AudioBackend> backend_;
};

} // namespace engine
