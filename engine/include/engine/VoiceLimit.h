// VoiceLimit: how many voices (mixer channels) one sound may take. A sound started again while
// earlier copies of it still play, such as a tool's sound replayed on every finger move, would
// otherwise pile up copy on copy and grow ever louder; past the limit its oldest copy gives up
// its voice to the new one.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class VoiceLimit {
public:
    // A voice is an index from 0; `playing` tells whether a voice is still sounding.
    using Playing = std::function<bool(int voice)>;

    // At most `copies` voices a sound (at least 1).
    explicit VoiceLimit(int copies);

    // The voice to stop before `sound` starts once more, or -1 when fewer than the limit of its
    // copies still play.
    int voiceToFree(const void* sound, const Playing& playing) const;
    // `voice` now plays `sound`.
    void started(int voice, const void* sound);
    // `voice` plays nothing any more.
    void stopped(int voice);
    // No voice plays anything any more.
    void stoppedAll();

private:
    struct Voice {
        const void* sound = nullptr;
        uint64_t start = 0; // order of starting: the oldest copy has the smallest
    };
    int copies_;
    std::vector<Voice> voices_;
    uint64_t starts_ = 0;
};

} // namespace engine
