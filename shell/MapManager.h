// MapManager: the open and buy-open flags of the six step-map entries (stored), and the step
// opened most recently.
#pragma once

#include "state/StoredEntries.h"

#include <array>

class MapManager {
public:
    static MapManager* getInstance();
    virtual ~MapManager() = default;

    virtual int getNewOpenMap() const { return newOpenMap_; }
    virtual void setNewOpenMap(int id) { newOpenMap_ = id; }

    // A copy of the entry with that id, or {id, false, false} when there is none.
    MapInfo getMap(int id) const;
    // The step-map table, which state/ keeps (StoredEntries).
    std::array<MapInfo, 6>& entries() { return StoredEntries::getInstance()->maps(); }
    const std::array<MapInfo, 6>& entries() const { return StoredEntries::getInstance()->maps(); }

private:
    MapManager() = default;
    int newOpenMap_ = 0;
};
