// RecordingBackend: the call log and the playing state of the headless audio backend.
#include "engine/RecordingBackend.h"

#include <algorithm>

namespace engine {

unsigned RecordingBackend::playEffect(const std::string& name, bool loop, float, float, float) {
    unsigned id = nextId_++;
    calls_.push_back({"playEffect", name, loop, id});
    if (loop)
        loops_.push_back({id, name});
    return id;
}

void RecordingBackend::stopEffect(unsigned id) {
    calls_.push_back({"stopEffect", nameOf(id), false, id});
    std::erase_if(loops_, [id](const Loop& l) { return l.id == id; });
}

void RecordingBackend::stopAllEffects() {
    calls_.push_back({"stopAllEffects", "", false, 0});
    loops_.clear();
}

void RecordingBackend::preloadEffect(const std::string& name) {
    calls_.push_back({"preloadEffect", name, false, 0});
}

void RecordingBackend::playMusic(const std::string& name, bool loop) {
    calls_.push_back({"playMusic", name, loop, 0});
    musicStarted_ = true;
    musicPaused_ = false;
    musicName_ = name;
}

void RecordingBackend::pauseMusic() {
    calls_.push_back({"pauseMusic", musicName_, false, 0});
    if (musicStarted_)
        musicPaused_ = true;
}

void RecordingBackend::resumeMusic() {
    calls_.push_back({"resumeMusic", musicName_, false, 0});
    musicPaused_ = false;
}

void RecordingBackend::stopMusic(bool) {
    calls_.push_back({"stopMusic", musicName_, false, 0});
    musicStarted_ = false;
    musicPaused_ = false;
    musicName_.clear();
}

bool RecordingBackend::isEffectPlaying(unsigned id) const {
    return std::any_of(loops_.begin(), loops_.end(), [id](const Loop& l) { return l.id == id; });
}

std::vector<std::string> RecordingBackend::playingEffects() const {
    std::vector<std::string> names;
    for (const auto& l : loops_)
        names.push_back(l.name);
    return names;
}

// The name an id was started with; "" for an id this backend never gave out. Ids of one-shot
// effects are found in the call log, so a stop of a finished effect still names it.
std::string RecordingBackend::nameOf(unsigned id) const {
    for (const auto& l : loops_)
        if (l.id == id)
            return l.name;
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->op == "playEffect" && it->id == id)
            return it->name;
    return {};
}

} // namespace engine
