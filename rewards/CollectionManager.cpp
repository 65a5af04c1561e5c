// CollectionManager: the cards by id.
#include "rewards/CollectionManager.h"

#include "platform/GameSingletons.h"

CollectionManager* CollectionManager::getInstance() {
    static CollectionManager* instance = nullptr;
    return GameSingletons::get(instance, [] { return new CollectionManager(); });
}

// The result is a copy, so changing it leaves the card table as it was; to change a card, write
// through entries().
CollectInfo CollectionManager::getCollect(int id) const {
    for (const CollectInfo& c : entries())
        if (c.id == id)
            return c;
    return CollectInfo{id, false};
}
