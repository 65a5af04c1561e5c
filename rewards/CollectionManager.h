// CollectionManager: the twelve collection cards and their open flags (stored).
#pragma once

#include "state/StoredEntries.h"

#include <array>

class CollectionManager {
public:
    static CollectionManager* getInstance();

    // A copy of the card with that id, or {id, false} when there is none.
    CollectInfo getCollect(int id) const;
    // Using an unlocked icon or tool could earn a card here; in this game it changes nothing.
    void onOpenCollect() {}

    // The card table, which state/ keeps (StoredEntries).
    std::array<CollectInfo, 12>& entries() { return StoredEntries::getInstance()->cards(); }
    const std::array<CollectInfo, 12>& entries() const { return StoredEntries::getInstance()->cards(); }

private:
    CollectionManager() = default;
};
