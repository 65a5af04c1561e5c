// Stored state: fresh-install values, the 44 keys, seeds and restarts.
#include "GameFixture.h"

#include "rewards/CollectionManager.h"
#include "rewards/TrophyManager.h"
#include "shell/MapManager.h"
#include "state/ToviData.h"
#include "state/ToviLocalManager.h"

#include <engine/SettingsStore.h>

#include <sqlite3.h>

using Storage = GameFixture;

namespace {
// Every key in the store file, read directly.
std::vector<std::string> storedKeys(const std::filesystem::path& file) {
    std::vector<std::string> keys;
    sqlite3* db = nullptr;
    // Opening read-only keeps this second connection from creating or changing the store file. If
    // the open fails, the result is an empty list, so a caller's count check fails.
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return keys;
    sqlite3_stmt* st = nullptr;
    // The table name is looked up in the schema instead of being fixed here. The first table
    // listed is used, and column 0 of its rows is taken as the key.
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table'", -1, &st, nullptr);
    std::string table;
    if (sqlite3_step(st) == SQLITE_ROW)
        table = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    const std::string sql = "SELECT * FROM " + table;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return keys;
}

// The value of a key in the store file, read directly; -1 when it is not there.
long long storedValue(const std::filesystem::path& file, const char* key) {
    // Stays -1 when the open or the prepare fails as well as when no row matches, so a stored -1
    // would look the same as a missing key.
    long long value = -1;
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
        // Parameters count from 1 and result columns from 0. SQLITE_STATIC makes SQLite keep the
        // pointer without copying, so key has to outlive the statement, which is finalized below
        // before returning.
        sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(st) == SQLITE_ROW)
            value = sqlite3_column_int64(st, 0);
    }
    // Both calls accept null, so they can run on every path, including a failed open.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return value;
}
} // namespace

TEST_F(Storage, AFreshInstallReadsTheDefaults) {
    boot();
    EXPECT_EQ(ToviData::getInstance()->getCoinNum(), 0);
    EXPECT_EQ(ToviData::getInstance()->getRewardVideoStepNum(), 0);
    for (const MapInfo& m : MapManager::getInstance()->entries()) {
        // Only map 1 starts open. The id is streamed so a failure names the map.
        EXPECT_EQ(m.open, m.id == 1) << m.id;
        EXPECT_TRUE(m.buyOpen) << m.id;
    }
    for (const CollectInfo& c : CollectionManager::getInstance()->entries())
        EXPECT_FALSE(c.open);
    for (const TrophyInfo& t : TrophyManager::getInstance()->entries()) {
        EXPECT_FALSE(t.open);
        EXPECT_EQ(t.x, 0);
        EXPECT_EQ(t.y, 0);
    }
}

TEST_F(Storage, AWriteStoresAllFortyFourKeys) {
    boot();
    ToviData::getInstance()->setCoinNum(25);
    ToviLocalManager::getInstance()->onWriteLocal();
    // Counting rows in the file, not asking the store, shows what reached the disk.
    const auto keys = storedKeys(engine::SettingsStore::instance().file());
    EXPECT_EQ(keys.size(), 44u);
    engine::SettingsStore& store = engine::SettingsStore::instance();
    EXPECT_EQ(store.getInt("coin"), 25);
    EXPECT_TRUE(store.getBool("map1_open"));
    // The true passed here is the fallback, so a false result means the key was really stored.
    EXPECT_FALSE(store.getBool("map2_open", true));
    for (int id = 1; id <= 6; ++id)
        EXPECT_TRUE(store.getBool(ToviLocalManager::key("map", id, "_buy_open"))) << id;
    EXPECT_EQ(ToviLocalManager::key("map", 3, "_open"), "map3_open");
}

TEST_F(Storage, SeededValuesAreReadAtStart) {
    // Seeds have to be set before boot(), which is when they are read. They are given as text:
    // "37" comes back as the number 37.
    options.storeSeeds = {{"coin", "37"},        {"trophy2_open", "true"},
                          {"trophy2_x", "120"},  {"collection7_open", "true"},
                          {"map4_open", "true"}, {"map5_buy_open", "false"}};
    boot();
    EXPECT_EQ(ToviData::getInstance()->getCoinNum(), 37);
    EXPECT_TRUE(TrophyManager::getInstance()->getTrophy(2).open);
    EXPECT_EQ(TrophyManager::getInstance()->getTrophy(2).x, 120);
    EXPECT_TRUE(CollectionManager::getInstance()->getCollect(7).open);
    EXPECT_TRUE(MapManager::getInstance()->getMap(4).open);
    // The buy-open flags are granted whatever is stored.
    EXPECT_TRUE(MapManager::getInstance()->getMap(5).buyOpen);
    // Map 9 has no seed. Looking it up still yields an entry that carries the requested id and is
    // closed.
    EXPECT_FALSE(MapManager::getInstance()->getMap(9).open);
    EXPECT_EQ(MapManager::getInstance()->getMap(9).id, 9);
}

TEST_F(Storage, EarningATrophyWritesAtOnceAndOnlyTheFirstTime) {
    boot();
    TrophyManager* trophies = TrophyManager::getInstance();
    trophies->onOpenTrophy(3);
    EXPECT_EQ(trophies->getNewOpenTrophy(), 3);
    // Nothing here calls onWriteLocal(), so the stored flag must come from onOpenTrophy() itself.
    EXPECT_TRUE(engine::SettingsStore::instance().getBool("trophy3_open"));
    // Clearing the pending id means a 3 seen later could only come from the second call.
    trophies->setNewOpenTrophy(0);
    // A second opening neither sets the pending id nor writes.
    engine::SettingsStore::instance().setBool("trophy3_open", false);
    trophies->onOpenTrophy(3);
    EXPECT_EQ(trophies->getNewOpenTrophy(), 0);
    EXPECT_FALSE(engine::SettingsStore::instance().getBool("trophy3_open"));
    // Opening id 42 leaves no pending id, and looking it up gives a closed trophy.
    trophies->onOpenTrophy(42);
    EXPECT_EQ(trophies->getNewOpenTrophy(), 0);
    EXPECT_FALSE(trophies->getTrophy(42).open);
}

// The store refuses the trophy keys (a trigger stands in for a write that fails half-way
// through a save): the file keeps the previous save whole, and the store holds the new one for
// the next save.
TEST_F(Storage, ASaveThatCannotBeWrittenWholeLeavesThePreviousSave) {
    boot();
    ToviData::getInstance()->setCoinNum(10);
    // This save puts coin 10 in the file as the baseline and creates the rows that the trigger
    // needs, since it fires on updates and not on inserts.
    ToviLocalManager::getInstance()->onWriteLocal();
    const std::filesystem::path file = engine::SettingsStore::instance().file();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
    // A trigger is part of the database schema, so it also applies to the store's own connection
    // after this one closes. ABORT undoes only the failing statement, so earlier updates in the
    // same transaction are dropped only if the whole save is rolled back.
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TRIGGER refuse BEFORE UPDATE ON settings WHEN NEW.key = 'trophy6_open' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);

    ToviData::getInstance()->setCoinNum(20);
    // The first entry is trophy 1, whose x is stored as trophy1_x.
    TrophyManager::getInstance()->entries()[0].x = 300;
    ToviLocalManager::getInstance()->onWriteLocal();
    EXPECT_EQ(storedValue(file, "coin"), 10);
    // 0 is the value from the first save; a missing row would give -1.
    EXPECT_EQ(storedValue(file, "trophy1_x"), 0);
    // The store answers with the new values, 20 and 300, while the file still holds 10 and 0.
    EXPECT_EQ(engine::SettingsStore::instance().getInt("coin"), 20);
    EXPECT_EQ(engine::SettingsStore::instance().getInt("trophy1_x"), 300);
}
