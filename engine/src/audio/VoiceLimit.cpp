// VoiceLimit: the sound each voice plays and when it started, to find a sound's oldest copy.
#include "engine/VoiceLimit.h"

#include <algorithm>

namespace engine {

// Keeps, per voice index, the sound it last started and a rising start number. Starting and
// stopping voices updates these entries, and voiceToFree reads them to pick the copy to give up
// once a sound has reached its limit. A limit below 1 counts as 1.
VoiceLimit::VoiceLimit(int copies) : copies_(std::max(copies, 1)) {}

int VoiceLimit::voiceToFree(const void* sound, const Playing& playing) const {
    int count = 0, oldest = -1;
    for (size_t v = 0; v < voices_.size(); ++v) {
        const Voice& voice = voices_[v];
        if (!sound || voice.sound != sound || !playing(static_cast<int>(v)))
            continue;
        ++count;
        if (oldest < 0 || voice.start < voices_[static_cast<size_t>(oldest)].start)
            oldest = static_cast<int>(v);
    }
    // With copies_ at 2 and two playing copies whose start numbers are 3 and 5, the voice with 3
    // is returned; with one playing, -1.
    return count >= copies_ ? oldest : -1;
}

void VoiceLimit::started(int voice, const void* sound) {
    if (voice < 0)
        return;
    if (static_cast<size_t>(voice) >= voices_.size())
        voices_.resize(static_cast<size_t>(voice) + 1);
    voices_[static_cast<size_t>(voice)] = {sound, ++starts_};
}

void VoiceLimit::stopped(int voice) {
    if (voice >= 0 && static_cast<size_t>(voice) < voices_.size())
        voices_[static_cast<size_t>(voice)] = {};
}

void VoiceLimit::stoppedAll() {
    std::fill(voices_.begin(), voices_.end(), Voice{});
}

} // namespace engine
