// MapManager: the step-map entries by id.
#include "shell/MapManager.h"

MapManager* MapManager::getInstance() {
    static MapManager* instance = new MapManager();
    return instance;
}

MapInfo MapManager::getMap(int id) const {
    for (const MapInfo& e : entries())
        if (e.id == id)
            return e;
    return MapInfo{id, false, false};
}
