// CollectionManager: twelve cards, ids 1 to 12, closed when made.
#include "rewards/CollectionManager.h"

// Keeps the cards in one instance, made on first use and never deleted. Ids start at 1 while
// indexes start at 0, so lookup compares ids and hands out copies.
CollectionManager* CollectionManager::getInstance() {
    static CollectionManager* instance = new CollectionManager();
    return instance;
}

CollectionManager::CollectionManager() {
    for (int i = 0; i < 12; ++i)
        entries_[i] = CollectInfo{i + 1, false};
}

CollectInfo CollectionManager::getCollect(int id) const {
    for (const CollectInfo& c : entries_)
        if (c.id == id)
            return c;
    return CollectInfo{id, false};
}
