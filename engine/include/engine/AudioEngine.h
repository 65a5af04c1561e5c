// AudioEngine: sound effects and music through one installed backend.
//
// The game talks to AudioEngine::instance(); the host installs a backend: SdlMixerBackend
// plays through the sound card, RecordingBackend (RecordingAudioBackend.h) only records, for
// headless runs and tests. Until one is installed, a silent RecordingBackend answers.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // A backend that plays files is handed full paths found through FileUtils (or the name as
    // the game gave it, when no file of that name exists, so the backend can report it). One
    // that does not play files is handed the game's names unchanged.
    virtual bool wantsResolvedPaths() const { return true; }

    // Starts an effect; returns its id (ids start at 1 and increase), or 0 when it cannot play.
    virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    // Stops that effect if it still plays; stale or unknown ids are ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void preloadEffect(const std::string& path) = 0;

    // Starts a music track, replacing the one that plays.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // releaseData frees the decoded track too; otherwise playing it again reuses it.
    virtual void stopMusic(bool releaseData) = 0;
    // True while music plays and is not paused.
    virtual bool isMusicPlaying() const = 0;
};

// Plays through SDL2_mixer. The audio device is opened on the first call that needs it. A file
// that is missing or cannot be decoded is reported once (one warning naming it) and plays
// nothing; effects are decoded once and kept. SDL_mixer has no pitch control: pitch is ignored.
class SdlMixerBackend : public AudioBackend {
public:
    SdlMixerBackend();
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic(bool releaseData) override;
    bool isMusicPlaying() const override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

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
