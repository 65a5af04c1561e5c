// StoreDatabase: the settings store's SQLite work beneath its rules: its one table, the mark each
// of its commits leaves (SqliteFormat.h), writing values, reading whatever still reads from an
// image of a store, and making a fresh store. Depends on sqlite3, SqliteFormat and the store's
// value types.
#pragma once

#include "engine/SettingsStore.h"
#include "storage/SqliteFormat.h"

#include <filesystem>
#include <optional>
#include <string>

namespace engine::detail {

using StoredValues = SettingsStore::StoredValues;

// The store's table, as SQLite keeps the statement that made it: a file whose schema is anything
// else is of a layout the store does not use.
inline constexpr const char* kStoreTable =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER "
    "NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
inline constexpr const char* kUpsert =
    "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) ON "
    "CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

// sqlite3_exec, with SQLite's message in `problem` when it fails.
int exec(sqlite3* db, const char* sql, std::string& problem);

// Writes each value with `upsert` (kUpsert, prepared); false, with SQLite's message, at the first
// that fails.
bool writeValues(sqlite3* db, sqlite3_stmt* upsert, const StoredValues& values, std::string& problem);

// Marks the open write transaction as the store's: the header is written with the store's id (a
// new one for a file without) and its commit count one higher.
bool markCommit(sqlite3* db, std::string& problem);

// Every value that still reads from a store: the rows of its settings table whose key is text,
// type 0 or 1 and value an integer, as far as the table reads from either end. From an open
// connection, or from an image of the file (its own log applied).
StoredValues readValues(sqlite3* db);
StoredValues readValues(Bytes image);

// Where the fresh store that replaces `file` is made: beside it, under a name no longer than its
// own ("settings.new"), so that SQLite's limit on names holds for both.
std::filesystem::path freshPath(const std::filesystem::path& file);

// Makes a store holding `values` at freshPath(file), its log written into it, so that a rename
// puts it in the file's place whole. Its path, or none with `problem` set.
std::optional<std::filesystem::path> makeStore(const std::filesystem::path& file, const StoredValues& values,
                                               std::string& problem);

} // namespace engine::detail
