// The recipes of every sound in the pack, by the name the game plays it under.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Synth.h"

namespace tovi::sound {

struct SoundSpec {
    std::string name; // as the game names it: "click_btn.mp3", "sound/bg.mp3", "minigame/dishu/dadishu.mp3"
    std::string kind; // "effect", "loop" (played looping by the game) or "music"
    std::function<Buffer()> make;
};

std::vector<SoundSpec> allSounds();

} // namespace tovi::sound
