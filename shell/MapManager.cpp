// MapManager: six entries, ids 1 to 6, closed when made.
#include "shell/MapManager.h"

// Keeps one table for the whole run, where slot i holds id i + 1; getMap() returns copies, so
// changes go through entries().
MapManager* MapManager::getInstance() {
    static MapManager* instance = new MapManager();
    return instance;
}

MapManager::MapManager() {
    for (int i = 0; i < 6; ++i)
        entries_[i] = MapInfo{i + 1, false, false};
}

MapInfo MapManager::getMap(int id) const {
    for (const MapInfo& e : entries_)
        if (e.id == id)
            return e;
    return MapInfo{id, false, false};
}
