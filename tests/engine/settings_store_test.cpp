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
#include <fstream>
#include <functional>
#include <iterator>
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
            {"a directory where the store is", [this] { fs::create_directory(file); },
             [this] { fs::remove(file); }, -1},
        };
    }

    // The store as the last run left it (closed cleanly), or nothing where the obstacle is the
    // store itself; then the obstacle.
    void leaveStoreBehind(const Obstacle& obstacle) {
        fs::remove_all(file);
        fs::remove_all(file.string() + "-wal");
        fs::remove_all(file.string() + "-shm");
        if (obstacle.coins >= 0) {
            SettingsStore store(file);
            store.setInt("coin", 40);
            store.setInt("trophy1_x", 7);
            store.setBool("trophy1_open", true);
        }
        obstacle.raise();
    }

    // A save of the game's: true when it is done.
    static bool saveCoins(SettingsStore& store, int coins) {
        SettingsStore::Transaction save(store);
        store.setInt("coin", coins);
        return save.commit();
    }

    std::optional<FaultyDisk> disk;

private:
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

// A run killed after its last save leaves that save in the write-ahead log alone. A store that
// cannot be opened for writing then is still read with it, so the next save does not put back
// what the killed run had replaced.
TEST_F(KeptStoreTest, AKeptStoreIsReadWithTheLastSavesOfARunThatWasKilled) {
    {
        SettingsStore store(file);
        store.setInt("coin", 40);
        store.setInt("trophy1_x", 7);
    }
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        SettingsStore store(file);
        SettingsStore::Transaction save(store);
        store.setInt("coin", 50);
        store.setInt("trophy1_x", 8);
        _exit(save.commit() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u) << "the save is in the log alone";

    disk->set(FaultyDisk::Fault::Full);
    LogCapture log;
    SettingsStore store(file);
    ASSERT_TRUE(store.isInMemory());
    EXPECT_EQ(store.getInt("coin", -1), 50);
    EXPECT_EQ(store.getInt("trophy1_x", -1), 8);
    store.setBool("sound_on", false);
    disk->set(FaultyDisk::Fault::None);
    store.setBool("sound_on", true);
    store.close();
    store.open(file);
    EXPECT_EQ(store.getInt("coin", -1), 50);
    EXPECT_EQ(store.getInt("trophy1_x", -1), 8);
    EXPECT_EQ(log.lines().size(), 1u);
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

// The store refuses some keys (a trigger stands in for a disk that takes some pages and not
// others): a save that cannot be kept whole is not kept at all, and a run of failing saves is
// one line until a save succeeds.
TEST_F(SettingsStoreTest, ASaveThatFailsPartlyKeepsNothingAndFailingSavesAreReportedOnce) {
    SettingsStore store(file);
    store.setInt("coin", 5);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    const char* refuse = "CREATE TRIGGER refuse BEFORE UPDATE ON settings WHEN NEW.key LIKE 'trophy%' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END;";
    store.setInt("trophy1_x", 0);
    ASSERT_EQ(sqlite3_exec(other, refuse, nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    for (int i = 0; i < 26; ++i) {
        SettingsStore::Transaction save(store);
        store.setInt("coin", 100 + i);
        store.setInt("trophy1_x", 100 + i);
        EXPECT_FALSE(save.commit());
    }
    EXPECT_EQ(store.getInt("coin"), 5) << "no part of a failed save is kept";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("trophy1_x"), std::string::npos) << log.lines()[0];

    ASSERT_EQ(sqlite3_exec(other, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        SettingsStore::Transaction save(store);
        store.setInt("coin", 7);
        EXPECT_TRUE(save.commit());
    }
    ASSERT_EQ(sqlite3_exec(other, refuse, nullptr, nullptr, nullptr), SQLITE_OK);
    {
        SettingsStore::Transaction save(store);
        store.setInt("trophy1_x", 8);
        EXPECT_FALSE(save.commit());
    }
    EXPECT_EQ(log.lines().size(), 2u) << "a new run of failures after a success is reported again";
    sqlite3_close(other);
}
