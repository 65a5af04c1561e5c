// ToviLocalManager: the stored keys and their defaults.
#include "state/ToviLocalManager.h"

#include "platform/GameSingletons.h"
#include "state/StoredEntries.h"
#include "state/ToviData.h"

#include <engine/Log.h>
#include <engine/SettingsStore.h>

#include <climits>
#include <sstream>

using engine::SettingsStore;

ToviLocalManager* ToviLocalManager::getInstance() {
    static ToviLocalManager* instance = nullptr;
    return GameSingletons::get(instance, [] { return new ToviLocalManager(); });
}

std::string ToviLocalManager::key(const char* prefix, int id, const char* suffix) {
    std::ostringstream out;
    out << prefix << id << suffix;
    return out.str();
}

namespace {

// A balance outside 0 and the largest int (an older build's wrap-around, a hand edit) reads
// as the nearest bound.
int readCoinNum(SettingsStore& store) {
    const int stored = store.getInt("coin", 0);
    const int coins = ToviData::boundedCoinNum(stored);
    if (coins != stored)
        engine::logError("storage", "the stored \"coin\" " + std::to_string(stored) + " is outside 0 to " +
                                        std::to_string(INT_MAX) + "; the balance reads " +
                                        std::to_string(coins));
    return coins;
}

} // namespace

void ToviLocalManager::onReadLocal() {
    SettingsStore& store = SettingsStore::instance();
    ToviData* data = ToviData::getInstance();
    StoredEntries* entries = StoredEntries::getInstance();
    data->setCoinNum(readCoinNum(store));
    data->setRewardVideoStepNum(store.getInt("rewardVideoStepNum", 0));

    for (MapInfo& entry : entries->maps()) {
        // Step 1 is always open; the buy-open flags are granted, whatever is stored.
        entry.open = entry.id == 1 ? true : store.getBool(key("map", entry.id, "_open"), false);
        entry.buyOpen = true;
    }
    for (CollectInfo& card : entries->cards())
        card.open = store.getBool(key("collection", card.id, "_open"), false);
    for (TrophyInfo& trophy : entries->trophies()) {
        trophy.x = store.getInt(key("trophy", trophy.id, "_x"), 0);
        trophy.y = store.getInt(key("trophy", trophy.id, "_y"), 0);
        trophy.open = store.getBool(key("trophy", trophy.id, "_open"), false);
    }
}

void ToviLocalManager::onWriteLocal() {
    SettingsStore& store = SettingsStore::instance();
    // One transaction: a kill during the save leaves the previous save or this one, never a
    // trophy with its new x and its old y. A save that fails is reported by the store.
    SettingsStore::Transaction save(store);
    ToviData* data = ToviData::getInstance();
    StoredEntries* entries = StoredEntries::getInstance();
    store.setInt("coin", data->getCoinNum());
    store.setInt("rewardVideoStepNum", data->getRewardVideoStepNum());
    for (const MapInfo& entry : entries->maps()) {
        store.setBool(key("map", entry.id, "_open"), entry.open);
        store.setBool(key("map", entry.id, "_buy_open"), entry.buyOpen);
    }
    for (const CollectInfo& card : entries->cards())
        store.setBool(key("collection", card.id, "_open"), card.open);
    for (const TrophyInfo& trophy : entries->trophies()) {
        store.setInt(key("trophy", trophy.id, "_x"), trophy.x);
        store.setInt(key("trophy", trophy.id, "_y"), trophy.y);
        store.setBool(key("trophy", trophy.id, "_open"), trophy.open);
    }
    save.commit();
}
