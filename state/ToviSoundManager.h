// ToviSoundManager: the game's one door to the audio engine. One on/off switch for all
// sound (not stored: every run starts with sound on), the background music, one-shot
// effects, and the looping effects it started, which can be stopped by name.
#pragma once

#include <string>
#include <vector>

class ToviSoundManager {
public:
    struct LoopEffect {
        std::string name;
        unsigned id;
    };

    static ToviSoundManager* getInstance();

    void onPlayEffect(const std::string& name);
    void onPlayLoopEffect(const std::string& name);
    // Stops the oldest loop of that name; nothing when none matches.
    void onStopLoopEffect(const std::string& name);
    // Stops every playing effect and forgets the loops.
    void onStopAllEffect();
    void onPreloadEffect(const std::string& name);
    void onPlayBgSound(const std::string& name);
    void onStopSound();
    void onPlaySound();
    // Around a reward video: pause and resume the music, only while sound is on.
    void onStopBgSoundAD();
    void onPlayBgSoundAD();

    bool getSoundOn() const { return soundOn_; }
    const std::vector<LoopEffect>& getLoopEffects() const { return loops_; }
    // Back to a fresh start (a new run of the program).
    void reset();

private:
    bool soundOn_ = true;
    std::vector<LoopEffect> loops_;
};
