// ToviLocalManager: copies the stored part of the game state (coins, the reward-video
// counter, the open flags of the step map, the cards and the trophies, and the trophies'
// places) between memory and the settings store. The one place that names the stored keys.
#pragma once

#include <string>

class ToviLocalManager {
public:
    static ToviLocalManager* getInstance();

    // Reads every stored value into memory; called once, before any layer or view exists.
    void onReadLocal();
    // Writes all 44 stored keys from memory; called right after each change of stored state.
    void onWriteLocal();

    static std::string key(const char* prefix, int id, const char* suffix);
};
