// StoreDatabase: prepared upserts inside the caller's transaction, the mark as two pragmas, the
// image read through a read-only memory database, a fresh store made under a name of its own.
#include "storage/StoreDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace engine::detail {

namespace {

// The integer a pragma reads (user_version, application_id), or none.
std::optional<sqlite3_int64> pragmaValue(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    std::optional<sqlite3_int64> value;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}

// The header's fields are 32-bit; the pragmas take them as signed numbers.
std::string pragmaText(const char* name, std::uint32_t value) {
    return std::string("PRAGMA ") + name + " = " + std::to_string(static_cast<std::int32_t>(value));
}

void readRows(sqlite3* db, const char* sql, StoredValues& values) {
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &rows, nullptr) == SQLITE_OK) {
        while (sqlite3_step(rows) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
            const auto type = static_cast<SettingsStore::Type>(sqlite3_column_int(rows, 1));
            values[std::string(key, static_cast<std::size_t>(sqlite3_column_bytes(rows, 0)))] = {
                type, sqlite3_column_int64(rows, 2)};
        }
    }
    sqlite3_finalize(rows);
}

void removeWithSideFiles(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        fs::remove(fs::path(file.string() + suffix), ec);
}

} // namespace

int exec(sqlite3* db, const char* sql, std::string& problem) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
        problem = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return rc;
}

bool writeValues(sqlite3* db, sqlite3_stmt* upsert, const StoredValues& values, std::string& problem) {
    for (const auto& [key, stored] : values) {
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, static_cast<int>(stored.type));
        sqlite3_bind_int64(upsert, 3, stored.value);
        const bool ok = sqlite3_step(upsert) == SQLITE_DONE;
        if (!ok)
            problem = "'" + key + "': " + sqlite3_errmsg(db);
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
        if (!ok)
            return false;
    }
    return true;
}

bool markCommit(sqlite3* db, std::string& problem) {
    const auto count = pragmaValue(db, "PRAGMA user_version");
    const auto id = pragmaValue(db, "PRAGMA application_id");
    if (!count || !id) {
        problem = sqlite3_errmsg(db);
        return false;
    }
    std::string sql = pragmaText("user_version", static_cast<std::uint32_t>(*count) + 1);
    if (*id == 0) {
        std::uint32_t fresh = 0;
        while (fresh == 0)
            sqlite3_randomness(sizeof fresh, &fresh);
        sql += "; " + pragmaText("application_id", fresh);
    }
    return exec(db, sql.c_str(), problem) == SQLITE_OK;
}

StoredValues readValues(sqlite3* db) {
    StoredValues values;
    // A scan stops where the table is damaged, so it is read from the far end too; the scan from
    // the near end goes last, so that the later of two rows of one key (in a table without the key
    // as its primary key) wins.
    const std::string rows = "SELECT key, type, value FROM settings WHERE typeof(key) = 'text' AND "
                             "type IN (0, 1) AND typeof(value) = 'integer'";
    readRows(db, (rows + " ORDER BY key DESC").c_str(), values);
    readRows(db, rows.c_str(), values);
    return values;
}

StoredValues readValues(Bytes image) {
    StoredValues values;
    if (image.size() < 100)
        return values;
    // A memory database keeps no log: a header that says it has one sends SQLite looking for it.
    for (const std::size_t version : {18, 19})
        image[version] = image[version] == 2 ? 1 : image[version];
    sqlite3* db = nullptr;
    auto* buffer = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    if (buffer && sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        std::copy(image.begin(), image.end(), buffer);
        const auto size = static_cast<sqlite3_int64>(image.size());
        // It takes the buffer over, and frees it also when it fails.
        const int rc = sqlite3_deserialize(db, "main", buffer, size, size,
                                           SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
        buffer = nullptr;
        if (rc == SQLITE_OK)
            values = readValues(db);
    }
    sqlite3_free(buffer);
    sqlite3_close(db);
    return values;
}

fs::path freshPath(const fs::path& file) {
    return fs::path(file).replace_extension(".new");
}

std::optional<fs::path> makeStore(const fs::path& file, const StoredValues& values, std::string& problem) {
    const fs::path fresh = freshPath(file);
    removeWithSideFiles(fresh);
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    bool ok =
        sqlite3_open_v2(fresh.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (ok)
        ok = exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; BEGIN", problem) == SQLITE_OK &&
             exec(db, kStoreTable, problem) == SQLITE_OK;
    if (ok && sqlite3_prepare_v2(db, kUpsert, -1, &upsert, nullptr) != SQLITE_OK) {
        problem = sqlite3_errmsg(db);
        ok = false;
    }
    ok = ok && writeValues(db, upsert, values, problem) && markCommit(db, problem) &&
         exec(db, "COMMIT", problem) == SQLITE_OK;
    if (!ok && problem.empty())
        problem = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_finalize(upsert);
    // The last connection to close writes the log into the file and removes it; a log left
    // behind holds part of the store, which a rename of the file alone would lose.
    sqlite3_close(db);
    std::error_code ec;
    if (ok && fs::exists(fs::path(fresh.string() + "-wal"), ec)) {
        problem = "its log could not be written into it";
        ok = false;
    }
    if (!ok) {
        removeWithSideFiles(fresh);
        return std::nullopt;
    }
    return fresh;
}

} // namespace engine::detail
