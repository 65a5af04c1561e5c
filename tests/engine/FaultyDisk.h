// FaultyDisk: while it lives, every SQLite file under one folder goes through a VFS that can act
// as a full or small disk, a read-only folder or a read-only file, as the kernel would, for tests
// of the settings store that cannot rely on really filling a disk or on permissions (root writes
// anywhere). It also adds up the time SQLite sleeps through it (a busy handler waiting for a lock).
//
// It wraps the default VFS and is made the default, so code that opens a file by name (the
// store) uses it unchanged; files outside the folder, and every file while no fault is set, pass
// straight through. What the store does to files itself (reading them whole, renames and copies)
// does not go through it.
//   - Full: the disk holds what it holds now, no more (setCapacity() with the folder's bytes).
//   - ReadOnlyFolder: no file can be made or removed in the folder (what EACCES on the folder
//     gives): opening a file that is not there for creation is SQLITE_CANTOPEN, and so is the
//     shared-memory index when it is not there; a delete is SQLITE_IOERR_DELETE. The files that
//     are there can still be read and written.
//   - ReadOnlyFile: a database file of the folder that is there opens read-only, as the unix VFS
//     opens a file whose permissions refuse writing: without an error, every write refused.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

struct sqlite3_vfs;

class FaultyDisk {
public:
    enum class Fault { None, Full, ReadOnlyFolder, ReadOnlyFile };

    explicit FaultyDisk(std::filesystem::path folder);
    ~FaultyDisk();
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    // None also lifts a capacity.
    void set(Fault fault);
    // A disk of this many bytes: the folder's files grow while their sizes add up to no more (a
    // write past a file's end is SQLITE_FULL, and the shared-memory index cannot be extended:
    // SQLITE_IOERR_SHMSIZE, as when the kernel says ENOSPC). Writes within a file's size, reads,
    // new empty files and files that shrink still work.
    void setCapacity(std::uintmax_t bytes) { capacity_ = bytes; }

    // The fault for a file of this name (None outside the folder).
    Fault faultFor(const char* name) const;
    // Whether a file of this name may grow from `from` to `to` bytes.
    bool mayGrow(const char* name, std::uintmax_t from, std::uintmax_t to) const;
    void addSleep(int microseconds) { slept_ += microseconds; }
    // What SQLite has slept through the VFS since it was made.
    std::int64_t sleptMicroseconds() const { return slept_; }
    sqlite3_vfs& real() const { return *real_; }
    // What the files of the folder hold.
    std::uintmax_t bytesInFolder() const;

private:
    bool inFolder(const char* name) const;

    std::string folder_;
    Fault fault_ = Fault::None;
    std::optional<std::uintmax_t> capacity_;
    std::int64_t slept_ = 0;
    sqlite3_vfs* real_ = nullptr;
    std::unique_ptr<sqlite3_vfs> vfs_;
};
