// SettingsStore: one SQLite file in WAL mode with synchronous=NORMAL. Every set is an
// autocommit of one prepared upsert: the commit is in the write-ahead log before the call
// returns, which is what survives the process being killed (a power cut may lose the latest
// sets, never the file). Depends on sqlite3, FileUtils (for the game's own store) and the log.
#include "engine/SettingsStore.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <sqlite3.h>

#include <limits>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr const char* kTag = "settings";

std::unique_ptr<SettingsStore>& gameStore() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}

bool exec(sqlite3* db, const char* sql, std::string& problem) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    problem = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

// "ok" when the file's structure is sound, otherwise the first problem SQLite found.
std::string quickCheck(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(db);
    std::string result;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        result = text ? reinterpret_cast<const char*>(text) : "";
    } else {
        result = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    return result;
}

bool fitsInt(sqlite3_int64 value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The game's store

SettingsStore& SettingsStore::instance() {
    auto& store = gameStore();
    if (!store) {
        store = std::make_unique<SettingsStore>();
        store->open(FileUtils::instance().writablePath() / "settings.sqlite");
    }
    return *store;
}

void SettingsStore::resetInstance() {
    gameStore().reset();
}

// ---------------------------------------------------------------------------------------------
// Opening, checking, setting aside

SettingsStore::~SettingsStore() {
    close();
}

void SettingsStore::open(fs::path file) {
    close();
    file_ = std::move(file);
    writeFailing_ = false;
    readFailing_ = false;

    std::error_code ec;
    if (file_.has_parent_path())
        fs::create_directories(file_.parent_path(), ec);

    std::string problem;
    if (openDatabase(file_, problem))
        return;
    if (fs::exists(file_, ec))
        moveAside(problem);
    else
        openInMemory(problem);
}

bool SettingsStore::openDatabase(const fs::path& file, std::string& problem) {
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        problem = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        close();
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // journal_mode is the first statement that reads the file, so it is the one that finds
    // out that a file is not a database at all.
    bool ok =
        exec(db_, "PRAGMA journal_mode=WAL", problem) && exec(db_, "PRAGMA synchronous=NORMAL", problem);
    if (ok) {
        std::string check = quickCheck(db_);
        if (check != "ok") {
            problem = "quick_check: " + check;
            ok = false;
        }
    }
    ok = ok &&
         exec(db_,
              "CREATE TABLE IF NOT EXISTS settings("
              "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID",
              problem) &&
         prepare(problem);
    if (!ok)
        close();
    return ok;
}

bool SettingsStore::prepare(std::string& problem) {
    const char* select = "SELECT type, value FROM settings WHERE key = ?1";
    const char* upsert = "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
                         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
    if (sqlite3_prepare_v3(db_, select, -1, SQLITE_PREPARE_PERSISTENT, &select_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, upsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK) {
        problem = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

void SettingsStore::moveAside(const std::string& problem) {
    std::error_code ec;
    fs::path target;
    for (int n = 1;; ++n) {
        target = file_;
        target += ".corrupt-" + std::to_string(n);
        if (!fs::exists(target, ec))
            break;
    }
    fs::rename(file_, target, ec);
    if (ec) {
        openInMemory(problem + "; it cannot be moved aside (" + ec.message() + ")");
        return;
    }
    // The write-ahead log and its index belong to the damaged file: they go with it, so the
    // fresh store does not replay them.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        fs::path side = file_;
        side += suffix;
        if (fs::exists(side, ec)) {
            fs::path sideTarget = target;
            sideTarget += suffix;
            fs::rename(side, sideTarget, ec);
            if (ec)
                fs::remove(side, ec);
        }
    }
    std::string fresh;
    if (!openDatabase(file_, fresh)) {
        openInMemory(problem + "; moved aside to " + target.string() +
                     ", but a fresh store cannot be made (" + fresh + ")");
        return;
    }
    logError(kTag, "settings store " + file_.string() + " is damaged (" + problem + "); moved aside to " +
                       target.string() + ", starting from defaults");
}

void SettingsStore::openInMemory(const std::string& problem) {
    std::string ignored;
    if (!openDatabase(":memory:", ignored))
        close();
    logError(kTag, "cannot open settings store " + file_.string() + " (" + problem +
                       "); settings are kept in memory for this run");
}

void SettingsStore::finalize() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    select_ = nullptr;
    upsert_ = nullptr;
}

void SettingsStore::close() {
    finalize();
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Reading and writing

bool SettingsStore::read(std::string_view key, Type type, int& value) {
    if (!select_)
        return false;
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(select_);
    bool found = false;
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_int(select_, 0) == static_cast<int>(type)) {
            // Read whole: a 64-bit value cut to an int would be a different number.
            const sqlite3_int64 stored = sqlite3_column_int64(select_, 1);
            found = fitsInt(stored);
            if (found)
                value = static_cast<int>(stored);
            else
                logError(kTag, "settings store " + file_.native() + ": '" + std::string(key) + "' holds " +
                                   std::to_string(stored) + ", out of range for an int; reading the default");
        }
        readFailing_ = false;
    } else if (rc == SQLITE_DONE) {
        readFailing_ = false;
    } else if (!readFailing_) {
        readFailing_ = true;
        logError(kTag, "cannot read '" + std::string(key) + "' from settings store " + file_.string() + ": " +
                           sqlite3_errmsg(db_));
    }
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return found;
}

void SettingsStore::write(std::string_view key, Type type, int value) {
    if (!upsert_) {
        if (!writeFailing_) {
            writeFailing_ = true;
            logError(kTag, "cannot write '" + std::string(key) + "': no settings store is open");
        }
        return;
    }
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(type));
    sqlite3_bind_int(upsert_, 3, value);
    int rc = sqlite3_step(upsert_);
    if (rc == SQLITE_DONE) {
        writeFailing_ = false;
    } else if (!writeFailing_) {
        // Reported once until a write succeeds again, so a full disk gives one line, not one
        // a frame.
        writeFailing_ = true;
        logError(kTag, "cannot write '" + std::string(key) + "' to settings store " + file_.string() + ": " +
                           sqlite3_errmsg(db_));
    }
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
}

bool SettingsStore::getBool(std::string_view key, bool def) {
    int value = 0;
    return read(key, Type::Bool, value) ? value != 0 : def;
}

void SettingsStore::setBool(std::string_view key, bool value) {
    write(key, Type::Bool, value ? 1 : 0);
}

int SettingsStore::getInt(std::string_view key, int def) {
    int value = 0;
    return read(key, Type::Int, value) ? value : def;
}

void SettingsStore::setInt(std::string_view key, int value) {
    write(key, Type::Int, value);
}

} // namespace engine
