// SdlMixerBackend: the audio backend that plays through SDL2_mixer; SDL stays inside its source.
#pragma once

#include "engine/AudioBackend.h"

#include <memory>
#include <string>

namespace engine {

// Plays through SDL2_mixer. The audio device is opened on the first call that needs it; without
// one, a single warning says so and the game plays on in silence (SDL's dummy driver). Only
// files of the asset pack are opened, through the engine's bounded reader, and their headers are
// checked before SDL_mixer sees them (WAV, MP3, which the backend decodes itself, and Ogg; at
// most three minutes). A file that is missing, refused or cannot be decoded is reported once
// (one warning naming it) and plays nothing; effects are decoded once and kept. SDL_mixer has
// no pitch control: pitch is ignored.
// One sound plays on at most three channels at once (started again, its oldest copy stops), and
// the mix is limited so that it never clips.
class SdlMixerBackend : public AudioBackend {
public:
    // Opens nothing yet; the destructor stops every sound and closes the device if it opened one.
    SdlMixerBackend();
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    // True while that effect still sounds (false for a stale, stopped or replaced id).
    bool isEffectPlaying(unsigned id) const;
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

} // namespace engine
