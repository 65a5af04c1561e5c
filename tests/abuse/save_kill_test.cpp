// The saves under kill -9: a child process saves the game's local data in a loop, each save
// number k a different state of every stored key, and the parent kills it with SIGKILL at a
// random moment. After each kill the store opens as the game opens it (nothing moved aside,
// nothing reported), passes SQLite's integrity check, and holds one whole save: every one of
// the 44 keys as save k left it, for one k, no older than the last save the child finished.
// The next child goes on from that store, as the game does after a crash.
//
//   save_kill_test [--kills N] [--seed S] [--dir DIR]
//
// Exit status 0 when every kill left a whole save; otherwise the first fault is printed.
#include "rewards/CollectionManager.h"
#include "rewards/TrophyManager.h"
#include "shell/MapManager.h"
#include "state/ToviData.h"
#include "state/ToviLocalManager.h"

#include <engine/FileUtils.h>
#include <engine/Log.h>
#include <engine/SettingsStore.h>

#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What save k holds: every stored value of the game derived from k, each key differently.
void setState(int k) {
    ToviData::getInstance()->setCoinNum(k);
    ToviData::getInstance()->setRewardVideoStepNum(k % 97);
    for (MapInfo& m : MapManager::getInstance()->entries()) {
        m.open = ((k >> m.id) & 1) != 0;
        m.buyOpen = ((k + m.id) & 1) != 0;
    }
    for (CollectInfo& c : CollectionManager::getInstance()->entries())
        c.open = ((k / (c.id + 1)) & 1) != 0;
    for (TrophyInfo& t : TrophyManager::getInstance()->entries()) {
        t.x = k + t.id;
        t.y = -k - 7 * t.id;
        t.open = ((k >> (t.id % 4)) & 1) != 0;
    }
}

// The 44 keys of save k, as the store must hold them (booleans as 0 or 1).
std::map<std::string, int> expectedKeys(int k) {
    using L = ToviLocalManager;
    std::map<std::string, int> keys{{"coin", k}, {"rewardVideoStepNum", k % 97}};
    for (int id = 1; id <= 6; ++id) {
        keys[L::key("map", id, "_open")] = (k >> id) & 1;
        keys[L::key("map", id, "_buy_open")] = (k + id) & 1;
        keys[L::key("trophy", id, "_x")] = k + id;
        keys[L::key("trophy", id, "_y")] = -k - 7 * id;
        keys[L::key("trophy", id, "_open")] = (k >> (id % 4)) & 1;
    }
    for (int id = 1; id <= 12; ++id)
        keys[L::key("collection", id, "_open")] = (k / (id + 1)) & 1;
    return keys;
}

std::string integrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        else
            result = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
}

// Every key of the file, read directly (booleans and integers alike are whole numbers).
std::map<std::string, int> storedKeys(const fs::path& file) {
    std::map<std::string, int> keys;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                keys[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
                    sqlite3_column_int(stmt, 1);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return keys;
}

std::vector<std::string>& logged() {
    static std::vector<std::string> lines;
    return lines;
}

void captureLog(engine::LogLevel, std::string_view tag, std::string_view message) {
    logged().push_back(std::string(tag) + ": " + std::string(message));
}

// Opens the game's store in `dir` as the game does at start.
engine::SettingsStore& openStore(const fs::path& dir) {
    engine::FileUtils::instance().setWritablePath(dir);
    engine::SettingsStore::resetInstance();
    return engine::SettingsStore::instance();
}

[[noreturn]] void saveForEver(const fs::path& dir, int first, std::atomic<int>& finished) {
    openStore(dir);
    for (int k = first;; ++k) {
        setState(k);
        ToviLocalManager::getInstance()->onWriteLocal();
        finished.store(k, std::memory_order_release);
    }
}

struct Options {
    long kills = 300;
    unsigned seed = 1;
    fs::path dir;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--kills")
            o.kills = std::strtol(argv[i + 1], nullptr, 10);
        else if (a == "--seed")
            o.seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (a == "--dir")
            o.dir = argv[i + 1];
        else
            return false;
    }
    return argc % 2 == 1 && o.kills > 0;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::cerr << "usage: save_kill_test [--kills N] [--seed S] [--dir DIR]\n";
        return 2;
    }
    if (o.dir.empty())
        o.dir = fs::temp_directory_path() / ("tovi-kill-" + std::to_string(getpid()));
    fs::remove_all(o.dir);
    fs::create_directories(o.dir);
    const fs::path file = o.dir / "settings.sqlite";

    void* shared =
        mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        return 2;
    auto* finished = new (shared) std::atomic<int>(-1);
    std::mt19937 rng(o.seed);
    // Most kills land within a save or two; some let the child run on for a while.
    std::uniform_int_distribution<int> shortWait(0, 1500), longWait(0, 20000);

    int stored = -1;  // the save the store held after the previous kill
    long midSave = 0; // kills after which the child had started a save it did not finish
    for (long round = 0; round < o.kills; ++round) {
        finished->store(-1);
        const pid_t pid = fork();
        if (pid < 0)
            return 2;
        if (pid == 0)
            saveForEver(o.dir, stored + 1, *finished);
        // Wait for the first save of this child (the store is open), then kill it.
        for (int spin = 0; finished->load(std::memory_order_acquire) < 0 && spin < 200000; ++spin)
            usleep(50);
        usleep(static_cast<useconds_t>(rng() % 8 == 0 ? longWait(rng) : shortWait(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        const int done = finished->load(std::memory_order_acquire);
        if (done < 0) {
            std::cerr << "kill " << round << ": the child never finished a save\n";
            return 1;
        }

        logged().clear();
        engine::setLogSink(captureLog);
        engine::SettingsStore& store = openStore(o.dir);
        const bool opened = !store.isInMemory();
        store.close();
        engine::setLogSink(nullptr);
        if (!opened || !logged().empty()) {
            std::cerr << "kill " << round
                      << ": the store did not open cleanly: " << (logged().empty() ? "" : logged().front())
                      << "\n";
            return 1;
        }
        const std::string check = integrityCheck(file);
        if (check != "ok") {
            std::cerr << "kill " << round << ": integrity_check: " << check << "\n";
            return 1;
        }
        const std::map<std::string, int> keys = storedKeys(file);
        const auto coin = keys.find("coin");
        const int k = coin == keys.end() ? -1 : coin->second;
        if (k != done && k != done + 1) {
            std::cerr << "kill " << round << ": the store holds save " << k << ", the child had finished save "
                      << done << "\n";
            return 1;
        }
        if (keys != expectedKeys(k)) {
            std::cerr << "kill " << round << ": save " << k << " is not whole:";
            for (const auto& [key, value] : expectedKeys(k))
                if (auto it = keys.find(key); it == keys.end() || it->second != value)
                    std::cerr << " " << key << "="
                              << (it == keys.end() ? std::string("missing") : std::to_string(it->second))
                              << " (save " << k << ": " << value << ")";
            std::cerr << "\n";
            return 1;
        }
        midSave += k == done + 1 ? 1 : 0;
        stored = k;
    }
    std::cout << "save_kill_test: " << o.kills << " kills (seed " << o.seed << "), " << stored + 1
              << " saves, each kill left a whole save that passed integrity_check (" << midSave
              << " kills fell after a save's commit and before it returned)\n";
    munmap(shared, sizeof(std::atomic<int>));
    fs::remove_all(o.dir);
    return 0;
}
