// FaultyDisk: while it lives, every SQLite file under one folder goes through a VFS that can act
// as a full disk or as a read-only folder, as the kernel would, for tests of the settings store
// that cannot rely on really filling a disk or on permissions (root writes anywhere).
//
// It wraps the default VFS and is made the default, so code that opens a file by name (the
// store) uses it unchanged; files outside the folder, and every file while no fault is set, pass
// straight through.
//   - Full: no file can grow: a write past a file's end is SQLITE_FULL, and the shared-memory
//     index cannot be extended (SQLITE_IOERR_SHMSIZE, as when the kernel says ENOSPC). Writes
//     within a file's size, reads and new empty files still work.
//   - ReadOnlyFolder: no file can be made or removed in the folder (what EACCES on the folder
//     gives): opening a file that is not there for creation is SQLITE_CANTOPEN, and so is the
//     shared-memory index when it is not there; a delete is SQLITE_IOERR_DELETE. The files that
//     are there can still be read and written.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

struct sqlite3_vfs;

class FaultyDisk {
public:
    enum class Fault { None, Full, ReadOnlyFolder };

    explicit FaultyDisk(std::filesystem::path folder);
    ~FaultyDisk();
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    void set(Fault fault) { fault_ = fault; }

    // The fault for a file of this name (None outside the folder).
    Fault faultFor(const char* name) const;
    sqlite3_vfs& real() const { return *real_; }

private:
    std::string folder_;
    Fault fault_ = Fault::None;
    sqlite3_vfs* real_ = nullptr;
    std::unique_ptr<sqlite3_vfs> vfs_;
};
