// StoredEntries: the stored records of the step map (MapInfo), the collection cards
// (CollectInfo) and the trophies (TrophyInfo). Their tables belong to MapManager,
// CollectionManager and TrophyManager; ToviLocalManager reaches them through StateHooks to
// read and write their stored keys.
#pragma once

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
