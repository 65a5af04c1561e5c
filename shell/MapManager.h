// MapManager: the open and buy-open flags of the six step-map entries (stored).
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
    std::array<MapInfo, 6>& entries() { return entries_; }
    const std::array<MapInfo, 6>& entries() const { return entries_; }

private:
    MapManager();
    int newOpenMap_ = 0;
    std::array<MapInfo, 6> entries_;
};
