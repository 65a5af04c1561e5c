// CollectionManager: the cards by id.
#include "rewards/CollectionManager.h"

CollectionManager* CollectionManager::getInstance() {
    static CollectionManager* instance = new CollectionManager();
    return instance;
}

CollectInfo CollectionManager::getCollect(int id) const {
    for (const CollectInfo& c : entries())
        if (c.id == id)
            return c;
    return CollectInfo{id, false};
}
