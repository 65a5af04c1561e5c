// SettingsStore: defaults, typing, persistence, survival of a killed writer, damaged files.
#include "engine/SettingsStore.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include "FaultyDisk.h"
#include "TestLog.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::SettingsStore;

namespace {

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string garbage(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    for (auto& b : bytes)
        b = static_cast<char>(rng());
    return bytes;
}

std::string key(int i) {
    return std::string("k").append(std::to_string(i));
}

// Runs SQL on the file through a connection of its own, as another program would.
void sql(const fs::path& file, const char* statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The values of the file itself, its log (if any) ignored, read as another program reads them.
std::map<std::string, long long> fileValues(const fs::path& file) {
    std::map<std::string, long long> values;
    sqlite3* db = nullptr;
    const std::string uri = "file:" + file.string() + "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* rows = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &rows, nullptr) == SQLITE_OK)
            while (sqlite3_step(rows) == SQLITE_ROW)
                values[reinterpret_cast<const char*>(sqlite3_column_text(rows, 0))] =
                    sqlite3_column_int64(rows, 1);
        sqlite3_finalize(rows);
    }
    sqlite3_close(db);
    return values;
}

// The progress a test starts from, in a store closed as a run closes it.
void writeProgress(const fs::path& file) {
    SettingsStore store(file);
    SettingsStore::Transaction save(store);
    store.setInt("coin", 40);
    store.setInt("trophy1_x", 7);
    store.setBool("trophy1_open", true);
    EXPECT_TRUE(save.commit());
}

void expectProgress(SettingsStore& store, int coins) {
    EXPECT_EQ(store.getInt("coin", -1), coins);
    EXPECT_EQ(store.getInt("trophy1_x", -1), 7);
    EXPECT_TRUE(store.getBool("trophy1_open", false));
}

// The log holds one line, with each of `parts` in it.
void expectOneLine(const LogCapture& log, std::initializer_list<std::string> parts) {
    std::string all;
    for (const std::string& line : log.lines())
        all += "\n  " + line;
    ASSERT_EQ(log.lines().size(), 1u) << all;
    for (const std::string& part : parts)
        EXPECT_NE(log.lines()[0].find(part), std::string::npos) << "'" << part << "' in" << all;
    EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos) << "one line:" << all;
}

// A save of 44 keys, as the game's: key(i) := 100 k + i.
bool saveKeys(SettingsStore& store, int k) {
    SettingsStore::Transaction save(store);
    for (int i = 0; i < 44; ++i)
        store.setInt(key(i), k * 100 + i);
    return save.commit();
}

// The store opened again, as the next run opens it, reads the progress with `coins` and says
// nothing.
void expectReopenedQuietly(const fs::path& file, int coins) {
    LogCapture log;
    SettingsStore store(file);
    expectProgress(store, coins);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

bool saveCoins(SettingsStore& store, int coins) {
    SettingsStore::Transaction save(store);
    store.setInt("coin", coins);
    return save.commit();
}

// The store file with `bytes` written over its own at `offset`.
void overwrite(const fs::path& file, std::size_t offset, const std::string& bytes) {
    std::string content = readAll(file);
    content.replace(offset, bytes.size(), bytes);
    writeAll(file, content);
}

// The store, its side files and whatever a test set aside beside it are gone.
void removeStore(const fs::path& file) {
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().starts_with(file.filename().string()))
            fs::remove_all(entry.path());
}

// The log of a save of `coins` to the store, taken while the save is in the log alone: a reader
// holds the file's snapshot, so the save's checkpoint cannot write it into the file.
std::string logOfASave(const fs::path& file, int coins) {
    SettingsStore store(file);
    sqlite3* reader = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &reader), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM settings", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_TRUE(saveCoins(store, coins));
    const std::string log = readAll(file.string() + "-wal");
    EXPECT_FALSE(log.empty());
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    return log;
}

// The log of another database, with pages of that size, taken while it holds commits.
std::string otherDatabaseLog(const fs::path& file, int pageSize) {
    removeStore(file);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const std::string statements =
        "PRAGMA page_size=" + std::to_string(pageSize) +
        "; PRAGMA journal_mode=WAL; CREATE TABLE t(a, b); WITH RECURSIVE n(i) AS "
        "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) INSERT INTO t SELECT i, "
        "randomblob(100) FROM n;";
    EXPECT_EQ(sqlite3_exec(db, statements.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    const std::string log = readAll(file.string() + "-wal");
    EXPECT_FALSE(log.empty());
    sqlite3_close(db);
    return log;
}

// The hot rollback journal of another database, as a process killed within a write leaves it: the
// write changed its header page and its table, then spilled pages, so the journal holds their
// originals and was synced.
std::string otherDatabaseJournal(const fs::path& file) {
    removeStore(file);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const char* statements =
        "PRAGMA cache_size=2; CREATE TABLE t(a, b); INSERT INTO t VALUES (1, 2), (3, 4); "
        "BEGIN; UPDATE t SET b = 5; CREATE TABLE u(c); WITH RECURSIVE n(i) AS (SELECT 1 "
        "UNION ALL SELECT i + 1 FROM n WHERE i < 500) INSERT INTO u SELECT randomblob(100) "
        "FROM n;";
    EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    const std::string journal = readAll(file.string() + "-journal");
    EXPECT_FALSE(journal.empty());
    sqlite3_close(db);
    return journal;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTestTempDir("tovi-settings");
        file = dir / "settings.sqlite";
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir, file;
};

TEST_F(SettingsStoreTest, AMissingKeyReadsAsTheDefaultGiven) {
    SettingsStore store(file);
    EXPECT_FALSE(store.getBool("sound_on"));
    EXPECT_TRUE(store.getBool("sound_on", true));
    EXPECT_EQ(store.getInt("coin"), 0);
    EXPECT_EQ(store.getInt("coin", 25), 25);
    EXPECT_EQ(store.getInt("coin", -3), -3);
}

TEST_F(SettingsStoreTest, ValuesSurviveClosingAndReopeningTheFile) {
    const std::pair<const char*, int> ints[] = {
        {"zero", 0}, {"neg", -1}, {"max", INT_MAX}, {"min", INT_MIN}, {"coin", 25}};
    {
        SettingsStore store(file);
        for (auto [k, v] : ints)
            store.setInt(k, v);
        store.setBool("on", true);
        store.setBool("off", false);
        store.setInt("coin", 7); // the latest set wins
    }
    LogCapture log;
    SettingsStore store(file);
    for (auto [k, v] : ints)
        EXPECT_EQ(store.getInt(k, 123), std::string(k) == "coin" ? 7 : v) << k;
    EXPECT_TRUE(store.getBool("on"));
    EXPECT_FALSE(store.getBool("off", true));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SettingsStoreTest, AValueReadAsTheOtherTypeReadsAsTheDefault) {
    SettingsStore store(file);
    store.setInt("coin", 1);
    store.setBool("trophy1_open", true);

    EXPECT_FALSE(store.getBool("coin", false));
    EXPECT_TRUE(store.getBool("coin", true));
    EXPECT_EQ(store.getInt("trophy1_open", 7), 7);

    // A set of the other type replaces the value and its type.
    store.setBool("coin", true);
    EXPECT_TRUE(store.getBool("coin", false));
    EXPECT_EQ(store.getInt("coin", 9), 9);
}

// Another writer of the file (an older build, a hand edit) may leave 64-bit integers in it.
TEST_F(SettingsStoreTest, AValueThatDoesNotFitAnIntReadsAsTheDefaultAndNamesTheKey) {
    SettingsStore(file).setInt("coin", 1);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        const char* rows = "INSERT OR REPLACE INTO settings(key, type, value) VALUES"
                           "('coin', 1, 99999999999), ('trophy1_x', 1, -2147483649),"
                           "('trophy1_open', 0, 4294967296), ('trophy2_x', 1, 2147483647)";
        EXPECT_EQ(sqlite3_exec(db, rows, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    LogCapture log;
    SettingsStore store(file);
    const std::pair<const char*, int> outOfRange[] = {{"coin", 5}, {"trophy1_x", -1}};
    for (const auto& [k, def] : outOfRange) {
        const size_t before = log.lines().size();
        EXPECT_EQ(store.getInt(k, def), def) << k;
        ASSERT_EQ(log.lines().size(), before + 1) << k;
        EXPECT_NE(log.lines().back().find(std::string("'") + k + "'"), std::string::npos)
            << log.lines().back();
        EXPECT_NE(log.lines().back().find("out of range"), std::string::npos) << log.lines().back();
    }
    EXPECT_TRUE(store.getBool("trophy1_open", true));
    EXPECT_FALSE(store.getBool("trophy1_open", false));
    EXPECT_EQ(store.getInt("trophy2_x", 0), INT_MAX);
    EXPECT_EQ(log.lines().size(), 4u);
}

TEST_F(SettingsStoreTest, TheGameStoreLivesInTheWritableDirectoryAndCanBeReopened) {
    auto& files = engine::FileUtils::instance();
    files.setWritablePath(dir / "data");
    SettingsStore::resetInstance();
    SettingsStore::instance().setInt("coin", 40);
    EXPECT_EQ(SettingsStore::instance().file(), dir / "data" / "settings.sqlite");
    SettingsStore::resetInstance();

    EXPECT_TRUE(fs::exists(dir / "data" / "settings.sqlite"));
    EXPECT_EQ(SettingsStore::instance().getInt("coin"), 40);
    SettingsStore::resetInstance();
    files.setWritablePath({});
}

// A writer streams setInt(key(i % 44), i) for i = 0, 1, 2, ... and is killed with SIGKILL.
// Every set commits on its own and in order, so the file must hold exactly the state after
// the first N sets for some N: each key the last value the writer gave it before set N. The
// writer publishes the last set that returned; that set and every one before it must be there
// (only the set in flight at the kill may be there or not).
TEST_F(SettingsStoreTest, AWriterKilledAtAnyMomentLeavesEverySetThatReturnedAndNothingHalfDone) {
    constexpr int kKeys = 44;
    constexpr int kReady = 300;
    void* shared =
        mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* done = new (shared) std::atomic<int>(-1);
    static_assert(std::atomic<int>::is_always_lock_free);

    for (int round = 0; round < 4; ++round) {
        fs::path killed = dir / ("killed-" + std::to_string(round) + ".sqlite");
        done->store(-1);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            SettingsStore store(killed);
            for (int i = 0; i < INT_MAX; ++i) {
                store.setInt(key(i % kKeys), i);
                done->store(i, std::memory_order_release);
                if (i == kReady) {
                    char c = 1;
                    (void)!write(ready[1], &c, 1);
                }
            }
            _exit(0);
        }
        close(ready[1]);
        char c = 0;
        pollfd waitReady{ready[0], POLLIN, 0};
        ssize_t got = poll(&waitReady, 1, 20000) == 1 ? read(ready[0], &c, 1) : 0;
        close(ready[0]);
        usleep(static_cast<useconds_t>(1000 + 2500 * round));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_EQ(got, 1) << "the writer never got through its first sets";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        const int returned = done->load(std::memory_order_acquire);

        LogCapture log;
        SettingsStore store(killed);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        int last = -1;
        std::vector<int> values;
        for (int k = 0; k < kKeys; ++k) {
            values.push_back(store.getInt(key(k), -1));
            last = std::max(last, values.back());
        }
        EXPECT_TRUE(last == returned || last == returned + 1)
            << "last set found " << last << ", last returned " << returned;
        for (int k = 0; k < kKeys; ++k) {
            // The last value written to key k among the sets 0..last.
            int expected = k <= last ? last - ((last - k) % kKeys) : -1;
            EXPECT_EQ(values[k], expected)
                << "round " << round << ", key " << key(k) << ", last set " << last;
        }
        // The reopened store takes writes and keeps them.
        store.setInt("after", round);
        store.close();
        store.open(killed);
        EXPECT_EQ(store.getInt("after", -1), round);
        EXPECT_FALSE(fs::exists(killed.string() + ".corrupt-1"));
    }
    munmap(shared, sizeof(std::atomic<int>));
}

// Each damaged file is moved aside, named in one error line, and the game carries on with an
// empty store that keeps what it is given. A stale write-ahead log never stays beside the
// fresh store: SQLite discards one it cannot read, and one it can read goes with the file.
TEST_F(SettingsStoreTest, ADamagedFileIsMovedAsideReportedOnceAndReplacedByAnEmptyStore) {
    // A sound store whose table page is then overwritten: opens, but fails its check.
    auto damagedPages = [&] {
        fs::path sound = dir / "sound.sqlite";
        {
            SettingsStore store(sound);
            for (int i = 0; i < 200; ++i)
                store.setInt("key_with_a_long_name_" + std::to_string(i), i);
        }
        std::string bytes = readAll(sound);
        EXPECT_GT(bytes.size(), 3 * 4096u);
        bytes.replace(4096, bytes.size() - 4096, garbage(bytes.size() - 4096, 7));
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"garbage bytes", garbage(8192, 1)},
        {"a database header over garbage", std::string("SQLite format 3\0", 16) + garbage(8176, 2)},
        {"overwritten table pages", damagedPages()},
    };
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        writeAll(file, c.bytes);
        writeAll(file.string() + "-wal", "not a log");
        fs::path aside = file.string() + ".corrupt-" + std::to_string(n);
        {
            LogCapture log;
            SettingsStore store(file);
            ASSERT_EQ(log.lines().size(), 1u) << c.what;
            EXPECT_NE(log.lines()[0].find("settings: "), std::string::npos) << log.lines()[0];
            EXPECT_NE(log.lines()[0].find(file.string()), std::string::npos) << log.lines()[0];
            EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos) << "one line: " << log.lines()[0];
            EXPECT_EQ(readAll(aside), c.bytes) << c.what;
            EXPECT_NE(readAll(file.string() + "-wal"), "not a log") << c.what;

            EXPECT_EQ(store.getInt("coin", 5), 5) << c.what;
            store.setInt("coin", 30 + n);
        }
        LogCapture log;
        SettingsStore store(file);
        EXPECT_EQ(store.getInt("coin"), 30 + n) << c.what;
        EXPECT_TRUE(log.lines().empty()) << c.what;
    }
}

// Between runs the file is the store whole: each save is written into it and leaves the log
// empty, and a run leaves nothing beside it.
TEST_F(SettingsStoreTest, EachSaveIsWrittenIntoTheFileAndARunLeavesNoLogBesideIt) {
    {
        SettingsStore store(file);
        for (int coins = 1; coins <= 3; ++coins) {
            EXPECT_TRUE(saveCoins(store, coins));
            EXPECT_EQ(fs::file_size(file.string() + "-wal"), 0u) << "save " << coins;
            EXPECT_EQ(fileValues(file)["coin"], coins);
        }
        store.setBool("sound_on", true);
        EXPECT_EQ(fs::file_size(file.string() + "-wal"), 0u);
        EXPECT_EQ(fileValues(file)["sound_on"], 1);
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(fs::exists(file.string() + suffix)) << suffix;
}

// SQLite replays any log or hot journal it finds beside a file. One that is not the store's own
// (another database's, one of pages of another size, another store's of the game, an older one of
// the store itself, another database's rollback journal) is set aside, named in one line, and the
// store reads and saves as it was.
TEST_F(SettingsStoreTest, ALogOrJournalThatIsNotTheStoresOwnNeverTouchesIt) {
    struct Case {
        const char* what;
        const char* suffix;
        std::function<std::string()> make;
    };
    const Case cases[] = {
        {"another database's log", "-wal", [&] { return otherDatabaseLog(dir / "other.db", 4096); }},
        {"a log of pages of another size", "-wal", [&] { return otherDatabaseLog(dir / "other.db", 1024); }},
        {"another store's log", "-wal", [&] { return logOfASave(dir / "other" / "settings.sqlite", 99); }},
        {"an older log of the store itself", "-wal",
         [&] {
             const std::string older = logOfASave(file, 41);
             SettingsStore store(file);
             EXPECT_TRUE(saveCoins(store, 40));
             return older;
         }},
        {"another database's rollback journal", "-journal",
         [&] { return otherDatabaseJournal(dir / "other.db"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeStore(file);
        writeProgress(file);
        const std::string foreign = c.make();
        const fs::path beside = file.string() + c.suffix;
        writeAll(beside, foreign);
        {
            LogCapture log;
            SettingsStore store(file);
            expectProgress(store, 40);
            expectOneLine(log, {beside.filename().string() + " beside it is not its own"});
            EXPECT_EQ(readAll(beside.string() + ".foreign-1"), foreign) << "it is kept, aside";
            EXPECT_FALSE(fs::exists(file.string() + ".corrupt-1"));
            EXPECT_TRUE(saveCoins(store, 41));
        }
        expectReopenedQuietly(file, 41);
    }
}

// A file that quick_check calls damaged is set aside; every value that still reads goes to the
// fresh store that takes its place, and one line (quick_check's report cut to one line) says so.
TEST_F(SettingsStoreTest, AStoreSetAsideGivesEveryValueThatStillReadsToItsReplacement) {
    struct Case {
        const char* what;
        std::size_t offset;
        std::string bytes;
    };
    const Case cases[] = {
        {"the auto-vacuum field of the header set", 52, std::string("\0\0\0\1", 4)},
        {"the free-list pointer of the header set", 32, std::string("\0\0\0\x9", 4)},
        {"the reserved bytes of a page set", 20, std::string("\x8", 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeStore(file);
        writeProgress(file);
        overwrite(file, c.offset, c.bytes);
        const std::string damaged = readAll(file);
        {
            LogCapture log;
            SettingsStore store(file);
            expectProgress(store, 40);
            expectOneLine(log, {file.string() + " is damaged (quick_check: ", "3 values carried over"});
            EXPECT_EQ(readAll(file.string() + ".corrupt-1"), damaged) << "the old file is kept beside";
            EXPECT_TRUE(saveCoins(store, 41));
        }
        expectReopenedQuietly(file, 41);
    }
}

// A file of a layout the store does not use, or of a newer file format, would refuse every save,
// run after run. It is set aside like a damaged one: what still reads goes to the fresh store in
// its place, and saves land again.
TEST_F(SettingsStoreTest, AStoreOfALayoutOrFormatItCannotUseIsReplacedWithItsValues) {
    const char* rows =
        "INSERT INTO settings VALUES ('coin', 1, 40), ('trophy1_x', 1, 7), ('trophy1_open', 0, 1);";
    auto made = [&](std::string statements) { return [&, statements] { sql(file, statements.c_str()); }; };
    auto progressThen = [&](std::function<void()> change) {
        return [&, change] {
            writeProgress(file);
            change();
        };
    };
    struct Case {
        const char* what;
        std::function<void()> make;
        bool readable;
    };
    const Case cases[] = {
        {"a view where the table should be",
         made(std::string("CREATE TABLE data(key TEXT, type INTEGER, value INTEGER);") +
              std::string(rows).replace(12, 8, "data") + "CREATE VIEW settings AS SELECT * FROM data;"),
         true},
        {"a table without the primary key",
         made(std::string("CREATE TABLE settings(key TEXT, type INTEGER, value INTEGER);") + rows), true},
        {"an extra NOT NULL column",
         made("CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value INTEGER NOT "
              "NULL, note TEXT NOT NULL) WITHOUT ROWID; INSERT INTO settings VALUES ('coin', 1, 40, ''), "
              "('trophy1_x', 1, 7, ''), ('trophy1_open', 0, 1, '');"),
         true},
        {"a CHECK that a save breaks",
         made(std::string("CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value "
                          "INTEGER NOT NULL CHECK (value < 50)) WITHOUT ROWID;") +
              rows),
         true},
        {"a trigger that a save breaks", progressThen([&] {
             sql(file,
                 "CREATE TRIGGER refuse BEFORE UPDATE ON settings BEGIN SELECT RAISE(ABORT, 'no'); END");
         }),
         true},
        {"a schema format number of 5",
         progressThen([&] { overwrite(file, 44, std::string("\0\0\0\5", 4)); }), false},
        {"a write version of 3", progressThen([&] { overwrite(file, 18, "\3"); }), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeStore(file);
        c.make();
        const std::string unusable = readAll(file);
        {
            LogCapture log;
            SettingsStore store(file);
            EXPECT_EQ(store.getInt("coin", -1), c.readable ? 40 : -1);
            expectOneLine(log, {file.string() + " cannot be used (",
                                std::string(c.readable ? "3" : "0") + " values carried over"});
            EXPECT_EQ(readAll(file.string() + ".unusable-1"), unusable) << "the old file is kept beside";
            EXPECT_TRUE(saveCoins(store, 60));
        }
        LogCapture log;
        SettingsStore store(file);
        EXPECT_FALSE(store.isInMemory());
        EXPECT_EQ(store.getInt("coin", -1), 60);
        EXPECT_EQ(store.getInt("trophy1_x", -1), c.readable ? 7 : -1);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
}

// SQLite opens no file whose path, with "-journal" after it, is longer than its limit on names.
// A store one byte longer runs in memory, and its line says why.
TEST_F(SettingsStoreTest, AStorePathTooLongForSQLiteIsNamedAsSuch) {
    const std::size_t longest =
        static_cast<std::size_t>(sqlite3_vfs_find(nullptr)->mxPathname) - std::strlen("-journal");
    // A store under dir whose path has `length` bytes, in folders of at most 200 bytes a name.
    auto storeOfLength = [&](std::size_t length) {
        const std::string name = "settings.sqlite";
        std::string path = (dir / std::to_string(length)).string();
        for (std::size_t left = length - name.size() - 1 - path.size(); left > 0;) {
            std::size_t part = std::min<std::size_t>(left, 201);
            part -= left - part == 1 ? 1 : 0;
            path.append("/").append(part - 1, 'd');
            left -= part;
        }
        return fs::path(path) / name;
    };
    const fs::path fits = storeOfLength(longest);
    ASSERT_EQ(fits.string().size(), longest);
    {
        LogCapture log;
        SettingsStore store(fits);
        EXPECT_FALSE(store.isInMemory());
        EXPECT_TRUE(saveCoins(store, 5));
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
    EXPECT_EQ(fileValues(fits)["coin"], 5);

    const fs::path tooLong = storeOfLength(longest + 1);
    LogCapture log;
    SettingsStore store(tooLong);
    EXPECT_TRUE(store.isInMemory());
    store.setInt("coin", 6);
    EXPECT_EQ(store.getInt("coin"), 6) << "the game goes on in memory";
    expectOneLine(log, {tooLong.string() + " is " + std::to_string(longest + 1) +
                        " bytes long, more than the " + std::to_string(longest)});
}

TEST_F(SettingsStoreTest, AStoreThatCannotBeCreatedKeepsValuesInMemoryAndSaysSoOnce) {
    writeAll(dir / "plain", "a file where a directory should be");
    fs::path impossible = dir / "plain" / "settings.sqlite";
    LogCapture log;
    SettingsStore store(impossible);
    store.setInt("coin", 12);
    store.setBool("sound_on", false);
    EXPECT_EQ(store.getInt("coin"), 12);
    EXPECT_FALSE(store.getBool("sound_on", true));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(impossible.string()), std::string::npos) << log.lines()[0];
}

TEST_F(SettingsStoreTest, AStoreOrAFileBesideItThatIsNotARegularFileIsNeverOpened) {
    const fs::path outside = dir / "elsewhere" / "settings.sqlite";
    struct Case {
        const char* what;
        std::function<void()> make;
        fs::path named; // the file the line names
    };
    const Case cases[] = {
        {"a FIFO as the store", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); }, file},
        {"a FIFO as its log",
         [&] {
             fs::path wal = file;
             wal += "-wal";
             ASSERT_EQ(mkfifo(wal.c_str(), 0644), 0);
         },
         fs::path(file.string() + "-wal")},
        {"a link that leads out of the data folder",
         [&] {
             fs::create_directories(outside.parent_path());
             fs::create_symlink(outside, file);
         },
         file},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make();
        LogCapture log;
        {
            SettingsStore store(file);
            EXPECT_TRUE(store.isInMemory()) << c.what;
            store.setInt("coin", 7);
            EXPECT_EQ(store.getInt("coin"), 7) << c.what;
        }
        ASSERT_EQ(log.lines().size(), 1u) << c.what;
        EXPECT_NE(log.lines()[0].find(c.named.filename().string() + ": it is a"), std::string::npos)
            << log.lines()[0];
        EXPECT_FALSE(fs::exists(outside)) << c.what << ": written through the link";
    }
}

TEST_F(SettingsStoreTest, WritesToAClosedStoreAreReportedOnceAndReadAsDefaults) {
    LogCapture log;
    SettingsStore store;
    store.setInt("coin", 1);
    store.setBool("sound_on", true);
    EXPECT_EQ(store.getInt("coin", 3), 3);
    EXPECT_EQ(log.lines().size(), 1u);
}

} // namespace

// What stops a kept store from being opened for writing at start, and what lifts it again. The
// full disk and the read-only folder are made by a VFS (the tests run as root, for whom no folder
// is read-only, and no disk can be filled for a test).
class KeptStoreTest : public SettingsStoreTest {
protected:
    struct Obstacle {
        const char* what;
        std::function<void()> raise;
        std::function<void()> lift;
        int coins; // what the store reads while it stands (-1: nothing can be read)
    };

    void SetUp() override {
        SettingsStoreTest::SetUp();
        disk.emplace(dir);
    }
    void TearDown() override {
        liftLock();
        disk.reset();
        SettingsStoreTest::TearDown();
    }

    std::vector<Obstacle> obstacles() {
        const fs::path wal = file.string() + "-wal";
        return {
            {"a directory where the write-ahead log goes", [=] { fs::create_directory(wal); },
             [=] { fs::remove(wal); }, 40},
            {"another process holding the lock", [this] { holdLock(); }, [this] { liftLock(); }, 40},
            {"a full disk", [this] { disk->set(FaultyDisk::Fault::Full); },
             [this] { disk->set(FaultyDisk::Fault::None); }, 40},
            {"a read-only data folder", [this] { disk->set(FaultyDisk::Fault::ReadOnlyFolder); },
             [this] { disk->set(FaultyDisk::Fault::None); }, 40},
            {"a read-only store file", [this] { disk->set(FaultyDisk::Fault::ReadOnlyFile); },
             [this] { disk->set(FaultyDisk::Fault::None); }, 40},
            {"a directory where the store is", [this] { fs::create_directory(file); },
             [this] { fs::remove(file); }, -1},
        };
    }

    // The store as the last run left it (closed cleanly), or nothing where the obstacle is the
    // store itself; then the obstacle.
    void leaveStoreBehind(const Obstacle& obstacle) {
        removeStore(file);
        if (obstacle.coins >= 0)
            writeProgress(file);
        obstacle.raise();
    }

    // Another process takes the store's lock and keeps it, in the middle of a write.
    void holdLock() {
        ASSERT_EQ(sqlite3_open(file.c_str(), &locker_), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(locker_,
                               "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                               "UPDATE settings SET value = 99 WHERE key = 'coin';",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    void liftLock() {
        if (!locker_)
            return;
        sqlite3_exec(locker_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(locker_);
        locker_ = nullptr;
    }

    std::optional<FaultyDisk> disk;

private:
    sqlite3* locker_ = nullptr;
};

// A store that merely cannot be opened for writing now is kept as it is, its values are read as
// far as they can be, one line says so, and the game runs on them in memory; a save made then
// is not reported as done.
TEST_F(KeptStoreTest, AStoreThatCannotBeOpenedNowIsKeptAndReadAsFarAsItCanBe) {
    for (const Obstacle& o : obstacles()) {
        SCOPED_TRACE(o.what);
        leaveStoreBehind(o);
        {
            LogCapture log;
            SettingsStore store(file);
            EXPECT_TRUE(store.isInMemory());
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].find(file.string() + " cannot be opened for writing"), std::string::npos)
                << log.lines()[0];
            EXPECT_NE(log.lines()[0].find("it is kept"), std::string::npos) << log.lines()[0];
            EXPECT_EQ(store.getInt("coin", -1), o.coins);
            EXPECT_EQ(store.getBool("trophy1_open", false), o.coins >= 0);
            store.setInt("coin", 41);
            EXPECT_EQ(store.getInt("coin", -1), 41) << "the game goes on in memory";
            EXPECT_FALSE(saveCoins(store, 42)) << "a save that reached no file is not done";
            EXPECT_EQ(store.getInt("coin", -1), 42);
            EXPECT_EQ(log.lines().size(), 1u);
        }
        o.lift();
        EXPECT_FALSE(fs::exists(file.string() + ".corrupt-1")) << "nothing is thrown away";
        if (o.coins >= 0) {
            LogCapture log;
            SettingsStore store(file);
            EXPECT_FALSE(store.isInMemory());
            EXPECT_EQ(store.getInt("coin", -1), 40) << "the file is as it was";
            EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        }
    }
}

// Each save tries the kept file again; the first that can open it writes there every value of
// the run, those read at start with them.
TEST_F(KeptStoreTest, AKeptStoreIsWrittenAgainByTheFirstSaveAfterItCanBeOpened) {
    for (const Obstacle& o : obstacles()) {
        SCOPED_TRACE(o.what);
        leaveStoreBehind(o);
        LogCapture log;
        SettingsStore store(file);
        ASSERT_TRUE(store.isInMemory());
        EXPECT_FALSE(saveCoins(store, 41));
        EXPECT_FALSE(saveCoins(store, 42));
        store.setBool("sound_on", false);
        o.lift();
        EXPECT_TRUE(saveCoins(store, 43));
        EXPECT_FALSE(store.isInMemory());
        store.close();
        store.open(file);
        EXPECT_EQ(store.getInt("coin", -1), 43);
        EXPECT_FALSE(store.getBool("sound_on", true))
            << "a set made while the file was kept goes with the save";
        EXPECT_EQ(store.getInt("trophy1_x", -1), o.coins >= 0 ? 7 : -1)
            << "the values read at start go back with the save";
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_FALSE(fs::exists(file.string() + ".corrupt-1"));
    }
}

// A run killed after a save's commit and before the save was written into the file leaves it in
// the log alone (here a reader holds the file at that moment, so the save's checkpoint cannot run).
// A store that cannot be opened for writing at the next start is read with that log, whatever
// stands in the way, so the first save after it does not put back what the killed run replaced.
TEST_F(KeptStoreTest, AKeptStoreIsReadWithTheLastSavesOfARunThatWasKilled) {
    struct Case {
        const char* what;
        std::function<void()> raise;
        std::function<void()> lift;
        // The file cannot be opened for writing (a full disk can: the killed run left the log's
        // index behind, and the log goes into the file without its growing).
        bool kept;
    };
    const Case cases[] = {
        {"another process holding the lock", [this] { holdLock(); }, [this] { liftLock(); }, true},
        {"a read-only store file", [this] { disk->set(FaultyDisk::Fault::ReadOnlyFile); },
         [this] { disk->set(FaultyDisk::Fault::None); }, true},
        {"a full disk", [this] { disk->set(FaultyDisk::Fault::Full); },
         [this] { disk->set(FaultyDisk::Fault::None); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeStore(file);
        writeProgress(file);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            SettingsStore store(file);
            sqlite3* reader = nullptr;
            sqlite3_open(file.c_str(), &reader);
            sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM settings", nullptr, nullptr, nullptr);
            SettingsStore::Transaction save(store);
            store.setInt("coin", 50);
            store.setInt("trophy1_x", 8);
            _exit(save.commit() ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_EQ(fileValues(file)["coin"], 40) << "the save is in the log alone";

        c.raise();
        LogCapture log;
        SettingsStore store(file);
        EXPECT_EQ(store.isInMemory(), c.kept);
        EXPECT_EQ(store.getInt("coin", -1), 50);
        EXPECT_EQ(store.getInt("trophy1_x", -1), 8);
        c.lift();
        store.setBool("sound_on", false);
        store.close();
        store.open(file);
        EXPECT_EQ(store.getInt("coin", -1), 50);
        EXPECT_EQ(store.getInt("trophy1_x", -1), 8);
        EXPECT_FALSE(store.getBool("sound_on", true));
        EXPECT_EQ(log.lines().size(), c.kept ? 1u : 0u);
    }
}

// A save that cannot land during the run (the disk has filled up) leaves the file as the last
// save that landed left it, every key of it; the store reads the newer values, and writes them
// with the first save that lands. A run of failing saves is one line.
TEST_F(KeptStoreTest, ASaveThatCannotLandLeavesTheFileWholeAndHoldsItsValues) {
    SettingsStore store(file);
    auto saveAll = [&](int k) { return saveKeys(store, k); };
    ASSERT_TRUE(saveAll(1));
    disk->set(FaultyDisk::Fault::Full);
    LogCapture log;
    for (int k = 2; k <= 27; ++k)
        EXPECT_FALSE(saveAll(k));
    auto stored = fileValues(file);
    for (int i = 0; i < 44; ++i) {
        EXPECT_EQ(stored[key(i)], 100 + i) << "no part of a save is written without the rest";
        EXPECT_EQ(store.getInt(key(i)), 2700 + i) << "nor lost";
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(file.string()), std::string::npos) << log.lines()[0];

    disk->set(FaultyDisk::Fault::None);
    EXPECT_TRUE(saveAll(28));
    EXPECT_EQ(fileValues(file)[key(43)], 2843);
    disk->set(FaultyDisk::Fault::Full);
    EXPECT_FALSE(saveAll(29));
    EXPECT_EQ(log.lines().size(), 2u) << "a new run of failures after a save landed is reported again";
}

// On a small disk the log never grows past one save (it is emptied after each), so every save
// lands. When something else fills the disk, the saves made meanwhile are held and land with the
// first save after space is freed.
TEST_F(KeptStoreTest, OnASmallDiskEverySaveLandsAndTheSavesOfAFullDiskLandOnceItIsFreed) {
    SettingsStore store(file);
    auto saveAll = [&](int k) { return saveKeys(store, k); };
    ASSERT_TRUE(saveAll(0));
    auto used = [&] { return disk->bytesInFolder(); };
    // Room for the store, its index and the log of about three saves.
    const std::uintmax_t capacity = used() + 24 * 1024;
    disk->setCapacity(capacity);
    int landed = 0;
    for (int k = 1; k <= 200; ++k)
        landed += saveAll(k) ? 1 : 0;
    EXPECT_EQ(landed, 200);

    writeAll(dir / "filler", std::string(capacity - used(), 'x'));
    LogCapture log;
    for (int k = 201; k <= 205; ++k)
        EXPECT_FALSE(saveAll(k));
    store.setBool("sound_on", false);
    EXPECT_EQ(store.getInt(key(0)), 20500);
    fs::remove(dir / "filler");
    EXPECT_TRUE(saveAll(206));
    EXPECT_EQ(log.lines().size(), 1u);
    store.close();
    store.open(file);
    EXPECT_EQ(store.getInt(key(43)), 20643);
    EXPECT_FALSE(store.getBool("sound_on", true)) << "a set made while the disk was full";
}

// Another process holding the store's lock never holds up the game: a save finds it busy and is
// held for the next save, the opening reads the store without waiting, and SQLite is never left
// to sleep on the lock.
TEST_F(KeptStoreTest, ABusyStoreIsTriedAgainAtTheNextSaveAndNeverWaitedFor) {
    writeProgress(file);
    SettingsStore store(file);
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    for (int coins = 41; coins <= 45; ++coins)
        EXPECT_FALSE(saveCoins(store, coins));
    expectProgress(store, 45);
    EXPECT_EQ(disk->sleptMicroseconds(), 0) << "a save waited for the lock";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("locked"), std::string::npos) << log.lines()[0];
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    EXPECT_TRUE(saveCoins(store, 46));
    store.close();

    holdLock();
    store.open(file);
    EXPECT_TRUE(store.isInMemory());
    expectProgress(store, 46);
    EXPECT_FALSE(saveCoins(store, 47));
    EXPECT_EQ(disk->sleptMicroseconds(), 0) << "the opening waited for the lock";
    liftLock();
    EXPECT_TRUE(saveCoins(store, 48));
}

TEST_F(SettingsStoreTest, TheSetsOfATransactionAreKeptTogetherOrNotAtAll) {
    SettingsStore store(file);
    store.setInt("coin", 1);
    store.setInt("trophy1_x", 1);
    {
        SettingsStore::Transaction save(store);
        store.setInt("coin", 2);
        store.setInt("trophy1_x", 2);
    }
    EXPECT_EQ(store.getInt("coin"), 1) << "a transaction not committed leaves nothing";
    EXPECT_EQ(store.getInt("trophy1_x"), 1);
    {
        SettingsStore::Transaction save(store);
        store.setInt("coin", 3);
        store.setInt("trophy1_x", 3);
        EXPECT_TRUE(save.commit());
    }
    store.close();
    store.open(file);
    EXPECT_EQ(store.getInt("coin"), 3);
    EXPECT_EQ(store.getInt("trophy1_x"), 3);
}
