// SettingsStore: one SQLite file in WAL mode with synchronous=NORMAL. Every set outside a
// transaction is an autocommit of one prepared upsert, and a transaction is one commit: the
// commit is in the write-ahead log before the call returns, which is what survives the process
// being killed (a power cut may lose the latest saves, never the file). Depends on sqlite3, FileUtils (for
// the game's own store) and the log.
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

// What SQLite says about the file itself: only these mean that its content is lost.
bool isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

int exec(sqlite3* db, const char* sql, std::string& problem) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
        problem = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return rc;
}

// "ok" when the file's structure is sound, otherwise the first problem SQLite found; `code`
// is SQLite's when the check itself could not run (a lock, an I/O error).
std::string quickCheck(sqlite3* db, int& code) {
    sqlite3_stmt* stmt = nullptr;
    code = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (code != SQLITE_OK)
        return sqlite3_errmsg(db);
    std::string result;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        result = text ? reinterpret_cast<const char*>(text) : "";
        code = SQLITE_OK;
    } else {
        result = sqlite3_errmsg(db);
        code = sqlite3_extended_errcode(db);
    }
    sqlite3_finalize(stmt);
    return result;
}

bool fitsInt(sqlite3_int64 value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// A URI for the file; '%', '?' and '#' in its path are escaped.
std::string fileUri(const fs::path& file, const char* query) {
    std::string uri = "file:";
    for (char c : fs::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#') {
            static const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[static_cast<unsigned char>(c) >> 4];
            uri += hex[static_cast<unsigned char>(c) & 15];
        } else {
            uri += c;
        }
    }
    return uri + "?" + query;
}

// Copies every row of `from`'s table into `into` with `upsert`, as far as `from` can be read.
// The number of rows copied, or -1 when the table cannot be read at all.
int copyRows(sqlite3* from, sqlite3_stmt* upsert) {
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(from, "SELECT key, type, value FROM settings", -1, &rows, nullptr) != SQLITE_OK)
        return -1;
    int copied = 0;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        // The values go over as they are stored: reading them is not the copy's business.
        for (int i = 0; i < 3; ++i)
            sqlite3_bind_value(upsert, i + 1, sqlite3_column_value(rows, i));
        if (sqlite3_step(upsert) == SQLITE_DONE)
            ++copied;
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
    }
    sqlite3_finalize(rows);
    return copied;
}

// The ways a store that cannot be opened for writing is read, from the one that sees the most.
enum class StoredRead {
    // Read-only, beside the game's other connections: sees the write-ahead log too.
    Shared,
    // With the log's index in this connection's memory (an exclusive lock instead of the index
    // file), for a disk or folder where the index file cannot be made or grown: still sees the
    // log, which may hold the last saves of a run that was killed. It writes nothing, not even
    // the checkpoint a closing connection makes.
    PrivateIndex,
    // The file alone, ignoring the log and every lock.
    FileAlone,
};

// A connection that reads the store `file` the given way, or null.
sqlite3* openStored(const fs::path& file, StoredRead how) {
    const char* query = how == StoredRead::Shared         ? "mode=ro"
                        : how == StoredRead::PrivateIndex ? "mode=rw"
                                                          : "immutable=1";
    const int flags =
        (how == StoredRead::PrivateIndex ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_URI;
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(fileUri(file, query).c_str(), &db, flags, nullptr) == SQLITE_OK;
    if (ok && how == StoredRead::PrivateIndex) {
        std::string ignored;
        ok = sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) == SQLITE_OK &&
             exec(db, "PRAGMA query_only=1; PRAGMA locking_mode=EXCLUSIVE", ignored) == SQLITE_OK;
    }
    if (!ok) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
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
    inMemory_ = false;
    retryFile_ = false;

    std::error_code ec;
    if (file_.has_parent_path())
        fs::create_directories(file_.parent_path(), ec);

    // SQLite is pointed only at regular files of the data folder: a FIFO would hang the start
    // for good, a link could lead out of the folder. Its own files beside the store count too.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        fs::path own = file_;
        own += suffix;
        if (const std::string why = FileUtils::whyNotOwnFile(own); !why.empty()) {
            openInMemory(own.filename().string() + ": " + why);
            return;
        }
    }

    // At start a lock held by another process is waited for a while.
    Problem problem;
    if (openDatabase(file_, 2000, problem))
        return;
    if (!fs::exists(file_, ec)) {
        openInMemory(problem.text);
        return;
    }
    if (problem.damaged && moveAside(problem.text))
        return;
    runOnStoredValues(problem);
}

bool SettingsStore::openDatabase(const fs::path& file, int busyMilliseconds, Problem& problem) {
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        problem = {db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc), isDamage(rc)};
        close();
        return false;
    }
    sqlite3_busy_timeout(db_, busyMilliseconds);
    // journal_mode is the first statement that reads the file, so it is the one that finds
    // out that a file is not a database at all.
    rc = exec(db_, "PRAGMA journal_mode=WAL", problem.text);
    if (rc == SQLITE_OK)
        rc = exec(db_, "PRAGMA synchronous=NORMAL", problem.text);
    if (rc == SQLITE_OK) {
        const std::string check = quickCheck(db_, rc);
        if (rc == SQLITE_OK && check != "ok") {
            problem.text = "quick_check: " + check;
            rc = SQLITE_CORRUPT;
        } else if (rc != SQLITE_OK) {
            problem.text = check;
        }
    }
    if (rc == SQLITE_OK)
        rc = exec(
            db_,
            "CREATE TABLE IF NOT EXISTS settings("
            "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID",
            problem.text);
    if (rc == SQLITE_OK && prepare(problem))
        return true;
    problem.damaged = problem.damaged || isDamage(rc);
    close();
    return false;
}

bool SettingsStore::prepare(Problem& problem) {
    const char* select = "SELECT type, value FROM settings WHERE key = ?1";
    const char* upsert = "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
                         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
    if (sqlite3_prepare_v3(db_, select, -1, SQLITE_PREPARE_PERSISTENT, &select_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, upsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK) {
        problem = {sqlite3_errmsg(db_), isDamage(sqlite3_extended_errcode(db_))};
        return false;
    }
    return true;
}

bool SettingsStore::moveAside(const std::string& problem) {
    std::error_code ec;
    fs::path target;
    for (int n = 1;; ++n) {
        target = file_;
        target += ".corrupt-" + std::to_string(n);
        if (!fs::exists(target, ec))
            break;
    }
    fs::rename(file_, target, ec);
    if (ec)
        return false;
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
    Problem fresh;
    if (!openDatabase(file_, 2000, fresh)) {
        openInMemory(problem + "; moved aside to " + target.string() +
                     ", but a fresh store cannot be made (" + fresh.text + ")");
        return true;
    }
    logError(kTag, "settings store " + file_.string() + " is damaged (" + problem + "); moved aside to " +
                       target.string() + ", starting from defaults");
    return true;
}

void SettingsStore::openInMemory(const std::string& problem) {
    Problem ignored;
    if (!openDatabase(":memory:", 0, ignored))
        close();
    inMemory_ = true;
    logError(kTag, "cannot open settings store " + file_.string() + " (" + problem +
                       "); settings are kept in memory for this run");
}

void SettingsStore::runOnStoredValues(const Problem& problem) {
    Problem ignored;
    if (!openDatabase(":memory:", 0, ignored))
        close();
    inMemory_ = true;
    retryFile_ = !problem.damaged;
    int copied = -1;
    for (const StoredRead how : {StoredRead::Shared, StoredRead::PrivateIndex, StoredRead::FileAlone}) {
        sqlite3* stored = openStored(file_, how);
        if (stored && upsert_)
            copied = copyRows(stored, upsert_);
        sqlite3_close_v2(stored);
        if (copied >= 0)
            break;
    }
    std::string line = "settings store " + file_.string() + " cannot be opened for writing (" + problem.text +
                       "); it is kept, ";
    line += copied >= 0 ? "the game runs on the " + std::to_string(copied) + " values read from it"
                        : "none of its values can be read now";
    line += retryFile_ ? ", and each save tries it again" : ", and changes are kept in memory for this run";
    logError(kTag, line);
}

// Opens the kept file again (without waiting on a lock: a save must not stall the game) and
// hands it every value of this run. False, with the values still in memory, when it cannot.
bool SettingsStore::reopenFile() {
    sqlite3* memory = db_;
    finalize();
    db_ = nullptr;
    Problem problem;
    if (!openDatabase(file_, 0, problem)) {
        db_ = memory;
        if (!prepare(problem))
            close();
        return false;
    }
    std::string ignored;
    const bool copied = exec(db_, "BEGIN IMMEDIATE", ignored) == SQLITE_OK &&
                        copyRows(memory, upsert_) >= 0 && exec(db_, "COMMIT", ignored) == SQLITE_OK;
    if (!copied) {
        exec(db_, "ROLLBACK", ignored);
        close();
        db_ = memory;
        if (!prepare(problem))
            close();
        return false;
    }
    sqlite3_close_v2(memory);
    inMemory_ = false;
    retryFile_ = false;
    return true;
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

void SettingsStore::reportWrite(bool ok, const std::string& what) {
    if (ok) {
        writeFailing_ = false;
        return;
    }
    // Reported once until a write succeeds again, so a full disk gives one line, not one a save.
    if (!writeFailing_)
        logError(kTag, what);
    writeFailing_ = true;
}

void SettingsStore::write(std::string_view key, Type type, int value) {
    if (!inTransaction_ && retryFile_)
        reopenFile();
    if (!upsert_) {
        reportWrite(false, "cannot write '" + std::string(key) + "': no settings store is open");
        return;
    }
    // A transaction that has failed takes no more sets: they would not be kept together.
    if (inTransaction_ && transactionFailed_)
        return;
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(type));
    sqlite3_bind_int(upsert_, 3, value);
    const bool ok = sqlite3_step(upsert_) == SQLITE_DONE;
    const std::string what = "cannot write '" + std::string(key) + "' to settings store " + file_.string() +
                             ": " + sqlite3_errmsg(db_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (!inTransaction_) {
        reportWrite(ok, what);
    } else if (!ok) {
        transactionFailed_ = true;
        transactionProblem_ = what;
    }
}

bool SettingsStore::begin() {
    if (inTransaction_)
        return false;
    if (retryFile_)
        reopenFile();
    inTransaction_ = true;
    transactionFailed_ = false;
    transactionProblem_.clear();
    if (!db_) {
        transactionFailed_ = true;
        transactionProblem_ = "cannot save: no settings store is open";
        return true;
    }
    std::string problem;
    if (exec(db_, "BEGIN IMMEDIATE", problem) != SQLITE_OK) {
        transactionFailed_ = true;
        transactionProblem_ = "cannot start a save in settings store " + file_.string() + ": " + problem;
    }
    return true;
}

bool SettingsStore::finish(bool keep) {
    inTransaction_ = false;
    std::string problem;
    if (keep && !transactionFailed_ && db_ && exec(db_, "COMMIT", problem) != SQLITE_OK) {
        transactionFailed_ = true;
        transactionProblem_ = "cannot commit a save to settings store " + file_.string() + ": " + problem;
    }
    // Whatever was not committed leaves nothing behind (a failed COMMIT keeps the transaction open).
    if (db_ && !sqlite3_get_autocommit(db_))
        exec(db_, "ROLLBACK", problem);
    if (!keep)
        return false;
    reportWrite(!transactionFailed_, transactionProblem_);
    // Sets kept in memory alone are not saved: the line at start has said so, and the next
    // save tries the file again.
    return !transactionFailed_ && !inMemory_;
}

SettingsStore::Transaction::Transaction(SettingsStore& store) : store_(store), open_(store.begin()) {}

SettingsStore::Transaction::~Transaction() {
    if (open_)
        store_.finish(false);
}

bool SettingsStore::Transaction::commit() {
    if (!open_)
        return false;
    open_ = false;
    return store_.finish(true);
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
