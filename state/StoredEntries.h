// StoredEntries: the stored tables of the game: the step map (MapInfo), the collection cards
// (CollectInfo) and the trophies (TrophyInfo). ToviLocalManager reads and writes their stored
// keys; MapManager, CollectionManager and TrophyManager work on them, each through entries().
#pragma once

#include <array>

struct MapInfo {
    int id = 0;
    bool open = false;
    bool buyOpen = false;
};

struct CollectInfo {
    int id = 0;
    bool open = false;
};

struct TrophyInfo {
    int id = 0;
    int x = 0;
    int y = 0;
    bool open = false;
};

class StoredEntries {
public:
    // Made on first use: six steps and six trophies (ids 1 to 6), twelve cards (ids 1 to 12),
    // every flag false and every place (0, 0).
    static StoredEntries* getInstance();

    std::array<MapInfo, 6>& maps() { return maps_; }
    std::array<CollectInfo, 12>& cards() { return cards_; }
    std::array<TrophyInfo, 6>& trophies() { return trophies_; }

private:
    StoredEntries();
    std::array<MapInfo, 6> maps_;
    std::array<CollectInfo, 12> cards_;
    std::array<TrophyInfo, 6> trophies_;
};
