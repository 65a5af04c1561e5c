// SettingsStore: one SQLite file in WAL mode with synchronous=NORMAL, its log written into it
// and emptied after every save (a truncating checkpoint), so that between runs the file is the
// store whole. Before SQLite is pointed at the file, the store reads it and the log beside it as
// bytes (SqliteFormat.h): SQLite replays any log it finds, so a log not the store's own is set
// aside first, and a file SQLite cannot open now is read from these bytes. Saves never wait for
// a lock (no busy timeout): a save that cannot land keeps its values in memory, and the next
// save opens the file again. Depends on sqlite3, FileUtils (the game's store, bounded reads),
// the log, and the store's SQLite work (StoreDatabase.h).
#include "engine/SettingsStore.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "storage/SqliteFormat.h"
#include "storage/StoreDatabase.h"

#include <sqlite3.h>

#include <cstring>
#include <limits>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {

using detail::Bytes;
using detail::DatabaseHeader;
using detail::WriteAheadLog;

// The store's files as they are before SQLite is pointed at them.
struct SettingsStore::Found {
    // Something stands at the store's path.
    bool there = false;
    Bytes main;
    std::optional<DatabaseHeader> header;
    // The store's own log: what SQLite replays at the opening, and what a read of the bytes
    // applies.
    std::optional<WriteAheadLog> log;
    // Why SQLite must not be pointed at the file now, or "".
    std::string obstacle;

    bool hasStore() const { return !main.empty(); }
    Bytes image() const {
        Bytes bytes = main;
        if (log)
            log->applyTo(bytes);
        return bytes;
    }
};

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

// What stands in the way now and may be gone at the next save: a lock, the disk, permissions.
bool isPassing(int code) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_NOMEM:
    case SQLITE_PROTOCOL:
        return true;
    default:
        return false;
    }
}

fs::path besides(const fs::path& file, const char* suffix) {
    return fs::path(file.string() + suffix);
}

// The first name `file`.`what`-N that is free.
fs::path freeName(const fs::path& file, const char* what) {
    std::error_code ec;
    for (int n = 1;; ++n) {
        std::string name = file.string();
        name.append(".").append(what).append("-").append(std::to_string(n));
        if (!fs::exists(fs::symlink_status(name, ec)))
            return name;
    }
}

// Why the store must not point SQLite at that path: a FIFO would hang it, a link could lead out
// of the data folder, a folder is no file. "" for a regular file, or nothing.
std::string notItsFile(const fs::path& file) {
    if (std::string why = FileUtils::whyNotOwnFile(file); !why.empty())
        return why;
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(file, ec)) ? "it is a folder" : "";
}

// The longest path a store's file may have: SQLite opens no file whose path and "-journal"
// exceed the VFS's limit on names, and the fresh store made beside it must fit too.
std::size_t longestPath(const fs::path& file) {
    const std::size_t limit =
        static_cast<std::size_t>(sqlite3_vfs_find(nullptr)->mxPathname) - std::strlen("-journal");
    const std::size_t own = file.filename().string().size();
    const std::size_t fresh = detail::freshPath(file).filename().string().size();
    return limit - (fresh > own ? fresh - own : 0);
}

// quick_check's report in one line: SQLite gives one problem a line, under a heading.
std::string firstProblem(const std::string& report) {
    std::string first;
    int more = 0;
    for (std::size_t at = 0; at < report.size();) {
        std::size_t end = report.find('\n', at);
        if (end == std::string::npos)
            end = report.size();
        const std::string line = report.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line.starts_with("*** in database"))
            continue;
        if (first.empty())
            first = line;
        else
            ++more;
    }
    if (more > 0)
        first += " (and " + std::to_string(more) + " more)";
    return first;
}

std::string valuesText(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " value" : " values");
}

bool fitsInt(std::int64_t value) {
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
// Opening

SettingsStore::~SettingsStore() {
    close();
}

void SettingsStore::open(fs::path file) {
    close();
    file_ = std::move(file);
    opened_ = true;
    std::error_code ec;
    if (file_.has_parent_path())
        fs::create_directories(file_.parent_path(), ec);
    // SQLite measures the path with its links followed.
    const std::size_t length = fs::weakly_canonical(fs::absolute(file_, ec), ec).string().size();
    if (const std::size_t longest = longestPath(file_); length > longest) {
        report("the path of settings store " + file_.string() + " is " + std::to_string(length) +
               " bytes long, more than the " + std::to_string(longest) +
               " SQLite can open; progress is kept in memory for this run");
        return;
    }
    retry_ = true;
    attach();
}

// Opens the file for writing (making a fresh store where there is none, or where the file must
// be set aside) and writes there what memory holds. False, with every value in memory, when it
// cannot: the next save tries again.
bool SettingsStore::attach() {
    Found found = inspect();
    std::string why;
    Verdict verdict = assess(found, why);
    if (verdict == Verdict::Missing || verdict == Verdict::Damaged || verdict == Verdict::Unusable) {
        if (!putFreshStore(found, verdict, why))
            return false;
        found = inspect();
        verdict = assess(found, why);
    }
    // Memory holds unsaved values only when a save (or the close) is trying the file again.
    if (verdict != Verdict::Opened)
        return keep(found, why, unsaved_);
    // A log a killed run left is written into the file now, not at the first save.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    return landHeld();
}

SettingsStore::Found SettingsStore::inspect() {
    Found found;
    std::error_code ec;
    found.there = fs::exists(fs::symlink_status(file_, ec));
    if (const std::string why = notItsFile(file_); !why.empty()) {
        found.obstacle = file_.filename().string() + ": " + why;
        return found;
    }
    if (found.there) {
        std::string problem;
        auto bytes = FileUtils::readPath(file_, problem);
        if (!bytes) {
            found.obstacle = "it cannot be read: " + problem;
            return found;
        }
        found.main = std::move(*bytes);
        found.header = DatabaseHeader::read(found.main);
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const fs::path own = besides(file_, suffix);
        if (const std::string why = notItsFile(own); !why.empty()) {
            found.obstacle = own.filename().string() + ": " + why;
            return found;
        }
    }
    // The store keeps no journal (a fresh store is made under a name of its own), so a journal
    // beside it is another database's, which SQLite would play back into the store.
    const fs::path journal = besides(file_, "-journal");
    if (const auto size = fs::file_size(journal, ec);
        !ec && size > 0 && !setAsideLog(journal, "the store keeps no journal", found))
        return found;
    const fs::path wal = besides(file_, "-wal");
    if (!fs::exists(wal, ec))
        return found;
    std::string problem;
    auto bytes = FileUtils::readPath(wal, problem);
    if (!bytes) {
        setAsideLog(wal, "it cannot be read: " + problem, found);
        return found;
    }
    WriteAheadLog log(std::move(*bytes));
    if (log.isEmpty())
        return found;
    const std::string why = found.header ? log.notOwnBy(*found.header, FileUtils::kMaxFileBytes)
                                         : "there is no store header to match it with";
    if (why.empty())
        found.log = std::move(log);
    else
        setAsideLog(wal, why, found);
    return found;
}

bool SettingsStore::setAsideLog(const fs::path& log, const std::string& why, Found& found) {
    const fs::path aside = freeName(log, "foreign");
    std::error_code ec;
    fs::rename(log, aside, ec);
    if (ec) {
        found.obstacle = log.filename().string() + " beside it is not its own (" + why +
                         ") and cannot be moved aside: " + ec.message();
        return false;
    }
    logError(kTag, "settings store " + file_.string() + ": " + log.filename().string() +
                       " beside it is not its own (" + why + "); set aside as " + aside.string() +
                       ", the store is read without it");
    return true;
}

SettingsStore::Verdict SettingsStore::assess(const Found& found, std::string& why) {
    why = found.obstacle;
    if (!why.empty())
        return Verdict::Kept;
    if (!found.hasStore())
        return Verdict::Missing;
    if (const std::string newer = found.header ? found.header->newerFormat() : ""; !newer.empty()) {
        why = "it is of a newer file format: " + newer;
        return Verdict::Unusable;
    }
    return openFile(why);
}

SettingsStore::Verdict SettingsStore::openFile(std::string& why) {
    // No busy timeout: a lock held by another process is never waited for.
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK && sqlite3_db_readonly(db_, "main") == 1) {
        why = "the file is read-only";
        return Verdict::Kept;
    }
    // The file is judged before anything is written to it (journal_mode may rewrite the header),
    // so that a file set aside is kept as it was found.
    if (rc == SQLITE_OK)
        rc = quickCheck(why);
    if (rc == SQLITE_OK) {
        why = layoutProblem(rc);
        if (!why.empty())
            return Verdict::Unusable;
    }
    if (rc == SQLITE_OK)
        rc = detail::exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", why);
    if (rc == SQLITE_OK) {
        const int flags = SQLITE_PREPARE_PERSISTENT;
        if (sqlite3_prepare_v3(db_, "SELECT type, value FROM settings WHERE key = ?1", -1, flags, &select_,
                               nullptr) != SQLITE_OK ||
            sqlite3_prepare_v3(db_, detail::kUpsert, -1, flags, &upsert_, nullptr) != SQLITE_OK)
            rc = sqlite3_extended_errcode(db_);
    }
    if (rc == SQLITE_OK)
        return Verdict::Opened;
    if (why.empty())
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return isDamage(rc) ? Verdict::Damaged : isPassing(rc) ? Verdict::Kept : Verdict::Unusable;
}

// SQLITE_CORRUPT, with the first problem in `why`, when quick_check finds the file unsound;
// SQLite's code when the check cannot run (a lock, an I/O error).
int SettingsStore::quickCheck(std::string& why) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            const std::string report = text ? text : "";
            rc = report == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
            if (rc != SQLITE_OK)
                why = "quick_check: " + firstProblem(report);
        } else {
            rc = sqlite3_extended_errcode(db_);
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

// Why the file's schema is not the store's one table (a view in its place, another shape, a
// trigger or an index that a save may trip over), or "". `rc` is SQLite's when the schema cannot
// be read now.
std::string SettingsStore::layoutProblem(int& rc) {
    sqlite3_stmt* rows = nullptr;
    std::string problem;
    bool table = false;
    rc = sqlite3_prepare_v2(db_, "SELECT type, name, sql FROM sqlite_schema", -1, &rows, nullptr);
    while (rc == SQLITE_OK && problem.empty()) {
        const int step = sqlite3_step(rows);
        if (step != SQLITE_ROW) {
            rc = step == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db_);
            break;
        }
        auto text = [&](int column) {
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(rows, column));
            return std::string(value ? value : "");
        };
        const std::string type = text(0), name = text(1);
        if (type == "table" && name == "settings" && text(2) == detail::kStoreTable)
            table = true;
        else if (type == "table" && name == "settings")
            problem = "its settings table is not of the store's layout";
        else
            problem = "its schema holds the " + type + " '" + name + "'";
    }
    sqlite3_finalize(rows);
    if (rc == SQLITE_OK && problem.empty() && !table)
        problem = "it holds no settings table";
    return problem;
}

// Puts a fresh store in the file's place: where there is none (nothing carried over), or in
// place of a file to set aside (every value that still reads carried over, memory's over them).
// False when it cannot now, with the values in memory.
bool SettingsStore::putFreshStore(const Found& found, Verdict verdict, const std::string& why) {
    closeConnection();
    std::string problem;
    if (verdict == Verdict::Missing) {
        if (install(held_, nullptr, found, problem)) {
            held_.clear();
            unsaved_ = false;
            return true;
        }
        unsaved_ = unsaved_ || !held_.empty();
        report("settings store " + file_.string() + " cannot be made (" + problem +
               "); the game runs on memory, and each save tries again");
        return false;
    }
    const StoredValues read = detail::readValues(found.image());
    StoredValues values = read;
    for (const auto& [key, stored] : held_)
        values[key] = stored;
    const std::string what = "settings store " + file_.string() +
                             (verdict == Verdict::Damaged ? " is damaged (" : " cannot be used (") + why +
                             ")";
    const fs::path aside = freeName(file_, verdict == Verdict::Damaged ? "corrupt" : "unusable");
    if (install(values, &aside, found, problem)) {
        logError(kTag, what + "; set aside as " + aside.string() + ", " + valuesText(read.size()) +
                           " carried over to a fresh store");
        held_.clear();
        unsaved_ = false;
        return true;
    }
    held_ = std::move(values);
    unsaved_ = true;
    report(what + "; it is kept, since no fresh store can take its place now (" + problem +
           "): the game runs on the " + valuesText(read.size()) + " read from it, and each save tries again");
    return false;
}

// Makes the fresh store beside the file, copies the old file (and its own log) to `aside`, and
// renames the fresh one over it: at any moment the store's path holds the old file or the new one.
bool SettingsStore::install(const StoredValues& values, const fs::path* aside, const Found& found,
                            std::string& problem) {
    const auto fresh = detail::makeStore(file_, values, problem);
    if (!fresh)
        return false;
    std::error_code ec;
    if (aside) {
        fs::copy_file(file_, *aside, ec);
        if (!ec && found.log)
            fs::copy_file(besides(file_, "-wal"), besides(*aside, "-wal"), ec);
    }
    if (!ec)
        fs::rename(*fresh, file_, ec);
    if (ec) {
        problem = ec.message();
        fs::remove(*fresh, ec);
        if (aside) {
            fs::remove(*aside, ec);
            fs::remove(besides(*aside, "-wal"), ec);
        }
        return false;
    }
    // The old file's log and index must not meet the fresh file.
    for (const char* suffix : {"-wal", "-shm"})
        fs::remove(besides(file_, suffix), ec);
    return true;
}

// Runs on memory: the values of the file (its own log applied) as far as they read, under those
// memory already holds. Each save tries the file again. `saving`: a save found the obstacle.
bool SettingsStore::keep(const Found& found, const std::string& why, bool saving) {
    closeConnection();
    const StoredValues read = detail::readValues(found.image());
    for (const auto& [key, stored] : read)
        held_.try_emplace(key, stored);
    if (saving) {
        report("cannot save to settings store " + file_.string() + " (" + why +
               "); the values are kept in memory, and each save tries again");
        return false;
    }
    std::string line = "settings store " + file_.string() + " cannot be opened for writing (" + why + "); ";
    if (!found.there)
        line += "the game runs on memory";
    else if (read.empty())
        line += "it is kept, none of its values can be read now";
    else
        line += "it is kept, the game runs on the " + valuesText(read.size()) + " read from it";
    report(line + ", and each save tries it again");
    return false;
}

bool SettingsStore::landHeld() {
    std::string problem;
    if (!held_.empty() && !save(held_, problem)) {
        detach({}, problem);
        return false;
    }
    held_.clear();
    unsaved_ = false;
    writeFailing_ = false;
    return true;
}

void SettingsStore::closeConnection() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    select_ = nullptr;
    upsert_ = nullptr;
    if (db_) {
        // The last connection to close writes the log into the file and removes it.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void SettingsStore::close() {
    // A last try, so that a lock or a full disk gone by the end of the run loses nothing.
    if (opened_ && !db_ && retry_ && unsaved_)
        attach();
    closeConnection();
    opened_ = false;
    retry_ = false;
    held_.clear();
    unsaved_ = false;
    inTransaction_ = false;
    transaction_.clear();
    writeFailing_ = false;
    readFailing_ = false;
}

// ---------------------------------------------------------------------------------------------
// Saving

void SettingsStore::report(const std::string& line) {
    // One line for a run of failures, so a full disk is not one line a save.
    if (!writeFailing_)
        logError(kTag, line);
    writeFailing_ = true;
}

bool SettingsStore::land(const StoredValues& changes) {
    if (!opened_) {
        report("cannot save: no settings store is open");
        return false;
    }
    if (db_ && changes.empty())
        return true;
    if (db_) {
        std::string problem;
        if (save(changes, problem)) {
            writeFailing_ = false;
            return true;
        }
        detach(changes, problem);
        return false;
    }
    for (const auto& [key, stored] : changes)
        held_[key] = stored;
    unsaved_ = true;
    return retry_ && attach();
}

// One transaction, marked as the store's, then the log written into the file and emptied (when
// another process's read keeps the log from that, it stays, the store's own, for the next save).
bool SettingsStore::save(const StoredValues& values, std::string& problem) {
    if (detail::exec(db_, "BEGIN IMMEDIATE", problem) != SQLITE_OK)
        return false;
    const bool ok = detail::writeValues(db_, upsert_, values, problem) && detail::markCommit(db_, problem) &&
                    detail::exec(db_, "COMMIT", problem) == SQLITE_OK;
    if (!sqlite3_get_autocommit(db_)) {
        std::string ignored;
        detail::exec(db_, "ROLLBACK", ignored);
    }
    if (ok)
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    return ok;
}

// A save that did not land: its values join memory's over the file's, and the file is let go, to
// be opened again by the next save. The file is read from its bytes, which another process's
// exclusive lock does not keep from being read.
void SettingsStore::detach(const StoredValues& unsaved, const std::string& problem) {
    for (const auto& [key, stored] : unsaved)
        held_[key] = stored;
    unsaved_ = true;
    closeConnection();
    keep(inspect(), problem, true);
}

bool SettingsStore::begin() {
    if (inTransaction_)
        return false;
    inTransaction_ = true;
    transaction_.clear();
    return true;
}

bool SettingsStore::finish(bool commit) {
    inTransaction_ = false;
    const StoredValues changes = std::move(transaction_);
    transaction_.clear();
    return commit && land(changes);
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

// ---------------------------------------------------------------------------------------------
// Reading and writing values

bool SettingsStore::select(std::string_view key, Stored& stored) {
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW)
        stored = {static_cast<Type>(sqlite3_column_int(select_, 0)), sqlite3_column_int64(select_, 1)};
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        readFailing_ = false;
    } else if (!readFailing_) {
        readFailing_ = true;
        logError(kTag, "cannot read '" + std::string(key) + "' from settings store " + file_.string() + ": " +
                           sqlite3_errmsg(db_));
    }
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return rc == SQLITE_ROW;
}

bool SettingsStore::read(std::string_view key, Type type, int& value) {
    Stored stored;
    const auto heldIn = [&](const StoredValues& values) {
        const auto it = values.find(key);
        if (it == values.end())
            return false;
        stored = it->second;
        return true;
    };
    const bool found = (inTransaction_ && heldIn(transaction_)) || (!db_ && heldIn(held_)) ||
                       (select_ && select(key, stored));
    if (!found || stored.type != type)
        return false;
    // Read whole: a 64-bit value cut to an int would be a different number.
    if (!fitsInt(stored.value)) {
        logError(kTag, "settings store " + file_.string() + ": '" + std::string(key) + "' holds " +
                           std::to_string(stored.value) + ", out of range for an int; reading the default");
        return false;
    }
    value = static_cast<int>(stored.value);
    return true;
}

void SettingsStore::write(std::string_view key, Type type, int value) {
    if (inTransaction_) {
        transaction_[std::string(key)] = {type, value};
        return;
    }
    land({{std::string(key), {type, value}}});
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
