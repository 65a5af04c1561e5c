// SettingsStore: typed bool and int values under text keys, kept in an SQLite file.
//
// Each set is its own transaction, committed before the call returns, so a process killed at
// any moment leaves the store as it was after some complete set; the sets made while a
// Transaction lives commit together, or not at all. A missing key reads as the caller's
// default; so does a key holding a value of the other type (a bool read of an int), and one
// holding an integer that does not fit an int (written by another program), which is reported
// in one log line naming the key.
// A file that SQLite reports damaged (not a database, corrupt) is moved aside, reported in one
// log line and replaced by an empty store. A file that merely cannot be opened for writing now
// (locked by another process, a full disk, a read-only folder) is kept: the values it holds are
// read into memory as far as they can be, reported in one log line, and the game runs on them;
// each later save tries the file again and, once it opens, writes the values there. Write
// errors are reported once until a write succeeds again, and the game goes on.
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

    // True while the values live in memory because the file could not be opened for writing.
    bool isInMemory() const { return inMemory_; }

    bool getBool(std::string_view key, bool def = false);
    void setBool(std::string_view key, bool value);
    int getInt(std::string_view key, int def = 0);
    void setInt(std::string_view key, int value);

    // The sets made while it lives form one transaction: commit() makes them durable together;
    // a transaction destroyed without commit() leaves none of them. Transactions do not nest.
    class Transaction {
    public:
        explicit Transaction(SettingsStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        // False when the sets could not all be kept (reported once until a save succeeds), and
        // while the store runs in memory (said once when it was opened): then they live only
        // until the end of the run, unless a later save reaches the file.
        bool commit();

    private:
        SettingsStore& store_;
        bool open_ = false;
    };

private:
    enum class Type : int { Bool = 0, Int = 1 };
    // Why a file did not open, and whether SQLite says the file itself is damaged.
    struct Problem {
        std::string text;
        bool damaged = false;
    };

    bool openDatabase(const std::filesystem::path& file, int busyMilliseconds, Problem& problem);
    bool moveAside(const std::string& problem);
    void openInMemory(const std::string& problem);
    void runOnStoredValues(const Problem& problem);
    bool reopenFile();
    bool prepare(Problem& problem);
    void finalize();
    bool read(std::string_view key, Type type, int& value);
    void write(std::string_view key, Type type, int value);
    bool begin();
    bool finish(bool keep);
    void reportWrite(bool ok, const std::string& what);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    bool writeFailing_ = false;
    bool readFailing_ = false;
    bool inMemory_ = false;
    // The file was kept (not damaged) and is tried again at each save.
    bool retryFile_ = false;
    bool inTransaction_ = false;
    bool transactionFailed_ = false;
    std::string transactionProblem_;
};

} // namespace engine
