// SettingsStore: typed bool and int values under text keys, kept in an SQLite file.
//
// A save (a set outside a transaction, or a Transaction's commit) is one SQLite transaction,
// written before the call returns, so a process killed at any moment leaves the store as some
// whole save left it. The file and its log are one unit between runs: each save ends with the
// log written into the file and emptied. A log found beside the file is replayed only when it is
// the store's own (that of a run killed within a save); any other log or journal is set aside,
// reported in one log line, and never touches the store.
// A missing key reads as the caller's default; so does a key holding a value of the other type
// (a bool read of an int), and one holding an integer that does not fit an int (written by
// another program), which is reported in one log line naming the key.
// A file that must be set aside (damaged by SQLite's word, of a layout the store does not use, of
// a newer file format) first gives every value that still reads to a fresh store, which takes
// its place; the old file is kept beside it (".corrupt-N", ".unusable-N"), and one log line says
// how many values were carried over.
// A save that cannot be written now (another process holds the lock, the disk is full, the file
// or its folder is read-only) loses nothing: its values stay in memory, reads return them, and
// each later save, and the close, try the file again, never waiting for a lock. A file that
// cannot be opened for writing at start is read whole, its log included, whatever holds the
// lock, and the game runs on its values. Such a fault is reported in one log line until a save
// lands again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore {
public:
    // The type a value is kept with; a read of the other type gets the default.
    enum class Type : int { Bool = 0, Int = 1 };
    // A value as the file keeps it: the integer whole, since another program may have left it
    // out of an int's range.
    struct Stored {
        Type type = Type::Int;
        std::int64_t value = 0;
    };
    // Values by key.
    using StoredValues = std::map<std::string, Stored, std::less<>>;

    // A store with no file yet, or one on `file` (opened as open() does); the destructor closes.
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
    // Tries once more to write what only memory holds, then closes the file; the store can be
    // opened again.
    void close();
    // True from open() to close(), also while the values live in memory only.
    bool isOpen() const { return opened_; }
    // The file given to open().
    const std::filesystem::path& file() const { return file_; }

    // True while the values live in memory because the file cannot be opened for writing now.
    bool isInMemory() const { return opened_ && !db_; }

    // The value under `key`, or `def` when there is none of that type (see the top of the file);
    // inside a transaction its own sets are read first.
    bool getBool(std::string_view key, bool def = false);
    int getInt(std::string_view key, int def = 0);
    // Saves the value under `key`, replacing what was there; inside a transaction it waits for
    // the commit.
    void setBool(std::string_view key, bool value);
    void setInt(std::string_view key, int value);

    // The sets made while it lives form one save: commit() writes them together; a transaction
    // destroyed without commit() leaves none of them. Transactions do not nest.
    class Transaction {
    public:
        // Starts the save on `store`, which must outlive it; the destructor drops what was not
        // committed.
        explicit Transaction(SettingsStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        // True when the sets are in the file. False when they live only in memory for now (the
        // fault is reported once until a save lands): later saves and the close write them.
        bool commit();

    private:
        SettingsStore& store_;
        bool open_ = false;
    };

private:
    // What SQLite's opening of the file found.
    enum class Verdict { Opened, Missing, Kept, Damaged, Unusable };
    // What is on disk before SQLite is pointed at it.
    struct Found;

    bool attach();
    Found inspect();
    bool setAsideLog(const std::filesystem::path& log, const std::string& why, Found& found);
    Verdict assess(const Found& found, std::string& why);
    Verdict openFile(std::string& why);
    int quickCheck(std::string& why);
    std::string layoutProblem(int& rc);
    bool putFreshStore(const Found& found, Verdict verdict, const std::string& why);
    bool install(const StoredValues& values, const std::filesystem::path* aside, const Found& found,
                 std::string& problem);
    bool keep(const Found& found, const std::string& why, bool saving);
    bool landHeld();
    bool land(const StoredValues& changes);
    bool save(const StoredValues& values, std::string& problem);
    void detach(const StoredValues& unsaved, const std::string& problem);
    void closeConnection();
    void report(const std::string& line);
    bool read(std::string_view key, Type type, int& value);
    bool select(std::string_view key, Stored& stored);
    void write(std::string_view key, Type type, int value);
    bool begin();
    bool finish(bool commit);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    bool opened_ = false;
    // Saves try the file again (all but a path SQLite cannot open).
    bool retry_ = false;
    // While no file is open: every value of the run, those read from the file and those set
    // since; the save that opens the file writes them all.
    StoredValues held_;
    // held_ has values the file lacks.
    bool unsaved_ = false;
    bool inTransaction_ = false;
    StoredValues transaction_;
    bool writeFailing_ = false;
    bool readFailing_ = false;
};

} // namespace engine
