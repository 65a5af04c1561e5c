// SettingsStore: typed bool and int values under text keys, kept in an SQLite file.
//
// Each set is its own transaction, committed before the call returns, so a process killed at
// any moment leaves the store as it was after some complete set. A missing key reads as the
// caller's default; so does a key holding a value of the other type (a bool read of an int),
// and one holding an integer that does not fit an int (written by another program), which
// is reported in one log line naming the key.
// A file that is not a sound database is moved aside, reported in one log line and replaced
// by an empty store; write errors are reported once and the game goes on.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore {
public:
    SettingsStore() = default;
    explicit SettingsStore(std::filesystem::path file) { open(std::move(file)); }
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The game's store: FileUtils::instance().writablePath() / "settings.sqlite", opened on
    // first use.
    static SettingsStore& instance();
    // Closes and forgets the game's store; the next instance() opens it again (the driver
    // sets the writable path first, tests start from a fresh directory).
    static void resetInstance();

    // Closes the current file, if any, and opens (or creates) this one.
    void open(std::filesystem::path file);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const std::filesystem::path& file() const { return file_; }

    bool getBool(std::string_view key, bool def = false);
    void setBool(std::string_view key, bool value);
    int getInt(std::string_view key, int def = 0);
    void setInt(std::string_view key, int value);

private:
    enum class Type : int { Bool = 0, Int = 1 };

    bool openDatabase(const std::filesystem::path& file, std::string& problem);
    void moveAside(const std::string& problem);
    void openInMemory(const std::string& problem);
    bool prepare(std::string& problem);
    void finalize();
    bool read(std::string_view key, Type type, int& value);
    void write(std::string_view key, Type type, int value);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    bool writeFailing_ = false;
    bool readFailing_ = false;
};

} // namespace engine
