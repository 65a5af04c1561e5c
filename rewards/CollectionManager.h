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

    std::array<CollectInfo, 12>& entries() { return entries_; }
    const std::array<CollectInfo, 12>& entries() const { return entries_; }

private:
    CollectionManager();
    std::array<CollectInfo, 12> entries_;
};
