// MapManager: the step-map entries by id.
#include "shell/MapManager.h"

#include "platform/GameSingletons.h"

MapManager* MapManager::getInstance() {
    static MapManager* instance = nullptr;
    return GameSingletons::get(instance, [] { return new MapManager(); });
}

// Searches in table order, so the first match wins. Changing the result leaves the stored table
// alone; use entries() for that.
MapInfo MapManager::getMap(int id) const {
    for (const MapInfo& e : entries())
        if (e.id == id)
            return e;
    return MapInfo{id, false, false};
}
