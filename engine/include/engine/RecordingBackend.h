// RecordingBackend: an audio backend that plays nothing and writes down every call, in order,
// with the names as the game gave them. It keeps the state a listener would hear: which
// effects still play (a looping effect until it is stopped; a one-shot effect is over at
// once), and whether music plays, is paused, and which track it is.
#pragma once

#include "engine/AudioBackend.h"

#include <string>
#include <vector>

namespace engine {

struct AudioCall {
    // "playEffect", "stopEffect", "stopAllEffects", "preloadEffect", "playMusic",
    // "pauseMusic", "resumeMusic", "stopMusic".
    std::string op;
    // The effect or track concerned ("" when none is).
    std::string name;
    bool loop = false;
    // The effect's id for playEffect and stopEffect, otherwise 0.
    unsigned id = 0;

    bool operator==(const AudioCall&) const = default;
};

class RecordingBackend : public AudioBackend {
public:
    bool wantsResolvedPaths() const override { return false; }

    unsigned playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& name) override;
    void playMusic(const std::string& name, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic(bool releaseData) override;
    bool isMusicPlaying() const override { return musicStarted_ && !musicPaused_; }

    // Every call since it was made (or last cleared), in order.
    const std::vector<AudioCall>& calls() const { return calls_; }
    // Forgets the calls so far; the playing state stays.
    void clear() { calls_.clear(); }

    // True while that effect is a looping one not stopped since (a one-shot is over at once).
    bool isEffectPlaying(unsigned id) const;
    // The names of the looping effects that still play, in the order they started.
    std::vector<std::string> playingEffects() const;
    // True while a started track is held by pauseMusic().
    bool isMusicPaused() const { return musicStarted_ && musicPaused_; }
    // The track started last and not stopped since; "" when there is none.
    const std::string& musicName() const { return musicName_; }

private:
    struct Loop {
        unsigned id;
        std::string name;
    };
    std::string nameOf(unsigned id) const;

    std::vector<AudioCall> calls_;
    unsigned nextId_ = 1;
    std::vector<Loop> loops_; // the looping effects that play, oldest first
    bool musicStarted_ = false;
    bool musicPaused_ = false;
    std::string musicName_;
};

} // namespace engine
