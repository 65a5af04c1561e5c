// SqliteFormat: SQLite's files read as bytes, without SQLite: the header of a database file and
// the write-ahead log beside it. The settings store reads them before SQLite opens anything, to
// judge whether a log is the store's own (SQLite would replay any log it finds), and to read a
// store it cannot open for writing (locked by another process, read-only) whole, its log
// included. Depends on nothing but the standard library.
//
// The store's mark: each commit of the store writes the database header, with the store's id
// (the application id, drawn at random when the store is made) and a count of its commits (the
// user version) one higher than before. A log is the store's own when each of its commits wrote
// that header, with the store's id and a count no lower than the main file's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::detail {

using Bytes = std::vector<unsigned char>;

struct DatabaseHeader {
    std::uint32_t pageSize = 0;
    std::uint8_t writeVersion = 0;
    std::uint8_t readVersion = 0;
    std::uint32_t schemaFormat = 0;
    std::uint32_t commitCount = 0; // the user version
    std::uint32_t storeId = 0;     // the application id; 0 for a file the store never wrote

    // The header at the start of a database image (a main file, or a page 1 in a log); none when
    // the bytes do not start as a database does, or their fixed fields (page size, payload
    // fractions) are not those of one.
    static std::optional<DatabaseHeader> read(std::span<const unsigned char> bytes);
    // What in the header says the file is of a format newer than SQLite 3 writes ("write version
    // 3"), or "".
    std::string newerFormat() const;
};

class WriteAheadLog {
public:
    // The committed frames of a log file's bytes (those SQLite would replay); none when the bytes
    // are not a log.
    explicit WriteAheadLog(Bytes bytes);

    // SQLite takes the log as empty: it replays nothing of it, and the log does not stop the
    // store from opening (bytes that are not a log, a log cut off before its first commit).
    bool isEmpty() const { return pagesAfterCommit_ == 0 && !otherVersion_; }
    // Why the log is not the own log of the store whose main file has this header, or "" when it
    // is. A log whose database would be larger than maxImageBytes is not.
    std::string notOwnBy(const DatabaseHeader& store, std::size_t maxImageBytes) const;
    // What the committed frames make of an image of the main file.
    void applyTo(Bytes& image) const;

private:
    std::uint32_t pageNumber(std::size_t frame) const;

    Bytes bytes_;
    std::uint32_t pageSize_ = 0;
    // Where each committed frame starts, in the log's order.
    std::vector<std::size_t> frames_;
    std::uint32_t pagesAfterCommit_ = 0;
    // A commit that did not write page 1 (the header): not one of the store's.
    bool commitWithoutHeader_ = false;
    // A log of a version SQLite does not read.
    bool otherVersion_ = false;
};

} // namespace engine::detail
