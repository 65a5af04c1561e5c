// StoredEntries: the three tables as a fresh install has them.
#include "state/StoredEntries.h"

#include "platform/GameSingletons.h"

StoredEntries* StoredEntries::getInstance() {
    static StoredEntries* instance = nullptr;
    return GameSingletons::get(instance, [] { return new StoredEntries(); });
}

StoredEntries::StoredEntries() {
    for (int i = 0; i < 6; ++i) {
        maps_[i] = MapInfo{i + 1, false, false};
        trophies_[i] = TrophyInfo{i + 1, 0, 0, false};
    }
    for (int i = 0; i < 12; ++i)
        cards_[i] = CollectInfo{i + 1, false};
}
