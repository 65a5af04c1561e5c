// AudioBackend: what plays sounds behind AudioEngine. SdlMixerBackend plays through the sound
// card; RecordingBackend only records, for headless runs and tests.
#pragma once

#include <string>

namespace engine {

// Called on the game thread only. Names and paths are the game's (or FileUtils' full paths).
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
    // Stops every effect that plays.
    virtual void stopAllEffects() = 0;
    // Readies an effect so that its first play starts at once; nothing plays.
    virtual void preloadEffect(const std::string& path) = 0;

    // Starts a music track, replacing the one that plays.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    // Holds the track where it is / lets a held track go on; without one, nothing happens.
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // releaseData frees the decoded track too; otherwise playing it again reuses it.
    virtual void stopMusic(bool releaseData) = 0;
    // True while music plays and is not paused.
    virtual bool isMusicPlaying() const = 0;
};

} // namespace engine
