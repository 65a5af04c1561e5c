// FaultyDisk: the wrapping VFS. Each file SQLite opens through it is our header followed by the
// real VFS's file; the methods pass through to that file except where a fault is set.
#include "FaultyDisk.h"

#include <sqlite3.h>

#include <cstddef>
#include <new>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;
using Fault = FaultyDisk::Fault;

namespace {

// Puts a layer between SQLite and the default VFS that can refuse work as a full disk or a
// read-only folder would. The constructor registers a VFS whose pAppData is the FaultyDisk;
// vfsOpen builds a File in the memory SQLite hands it, and later calls arrive through
// kFileMethods, which forward to the real file behind that header. Faults are decided by
// faultFor(), from the name, and mayGrow(), from the sizes. Each File points at its disk, so
// connections must be closed before the FaultyDisk goes. base has to stay the first member,
// because SQLite's sqlite3_file pointer is cast to File.
struct File {
    sqlite3_file base;
    const FaultyDisk* disk;
    // SQLite keeps the name unchanged until the file is closed.
    const char* name;
};

// The real file follows the header, aligned as the real VFS's own files are.
constexpr int kHeaderSize =
    (sizeof(File) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

File& header(sqlite3_file* f) {
    return *reinterpret_cast<File*>(f);
}

// With three 8-byte pointers in File and 16-byte alignment, 24 bytes round up to 32, so the real
// file starts 32 bytes after f.
sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kHeaderSize);
}

// Valid only once the real open has set pMethods; kFileMethods is installed under that same
// condition.
const sqlite3_io_methods& methods(sqlite3_file* f) {
    return *real(f)->pMethods;
}

// Asked anew on each call, so a fault set while a file is open takes effect on it.
Fault faultOf(sqlite3_file* f) {
    return header(f).disk->faultFor(header(f).name);
}

bool exists(const std::string& name) {
    // The error_code form reports a failed lookup as "not there" instead of throwing through
    // SQLite's C code.
    std::error_code ec;
    return fs::exists(name, ec);
}

// The File header needs no cleanup: it owns nothing, and its memory belongs to SQLite.
int fileClose(sqlite3_file* f) {
    return methods(f).xClose(real(f));
}

int fileRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return methods(f).xRead(real(f), buffer, amount, offset);
}

// SQLITE_OK when the file may grow to `end` bytes (or is that long already).
int roomFor(sqlite3_file* f, sqlite3_int64 end) {
    sqlite3_int64 size = 0;
    const int rc = methods(f).xFileSize(real(f), &size);
    // One return serves two cases: a failed size query passes its error on, and an end within the
    // file gives SQLITE_OK without measuring the folder.
    if (rc != SQLITE_OK || end <= size)
        return rc;
    return header(f).disk->mayGrow(header(f).name, static_cast<std::uintmax_t>(size),
                                   static_cast<std::uintmax_t>(end))
               ? SQLITE_OK
               : SQLITE_FULL;
}

// The check comes before any byte is written, so a refused write leaves the file as it was. 4096
// bytes at offset 4096 ask for room up to 8192.
int fileWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    if (const int rc = roomFor(f, offset + amount); rc != SQLITE_OK)
        return rc;
    return methods(f).xWrite(real(f), buffer, amount, offset);
}

int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (const int rc = roomFor(f, size); rc != SQLITE_OK)
        return rc;
    return methods(f).xTruncate(real(f), size);
}

int fileSync(sqlite3_file* f, int flags) {
    return methods(f).xSync(real(f), flags);
}

int fileSize(sqlite3_file* f, sqlite3_int64* size) {
    return methods(f).xFileSize(real(f), size);
}

int fileLock(sqlite3_file* f, int level) {
    return methods(f).xLock(real(f), level);
}

int fileUnlock(sqlite3_file* f, int level) {
    return methods(f).xUnlock(real(f), level);
}

int fileCheckReservedLock(sqlite3_file* f, int* out) {
    return methods(f).xCheckReservedLock(real(f), out);
}

int fileControl(sqlite3_file* f, int op, void* arg) {
    return methods(f).xFileControl(real(f), op, arg);
}

int fileSectorSize(sqlite3_file* f) {
    return methods(f).xSectorSize(real(f));
}

int fileDeviceCharacteristics(sqlite3_file* f) {
    return methods(f).xDeviceCharacteristics(real(f));
}

// The real VFS opens, creates and grows the shared-memory index itself, past xOpen and xWrite,
// so its faults are made here.
int fileShmMap(sqlite3_file* f, int page, int pageSize, int extend, void volatile** out) {
    // SQLite names the index after the database, so it falls in the same folder and under the same
    // fault.
    const std::string index = std::string(header(f).name) + "-shm";
    if (faultOf(f) == Fault::ReadOnlyFolder && !exists(index)) {
        *out = nullptr;
        return SQLITE_CANTOPEN;
    }
    std::error_code ec;
    // If the size cannot be read, file_size returns the largest value, the growth check is passed
    // over and the real VFS decides.
    const std::uintmax_t size = exists(index) ? fs::file_size(index, ec) : 0;
    // Pages count from 0: page 1 of 32768 bytes ends at 65536.
    const auto end = static_cast<std::uintmax_t>(page + 1) * static_cast<std::uintmax_t>(pageSize);
    if (extend && end > size && !header(f).disk->mayGrow(index.c_str(), size, end)) {
        // Only what the index already holds can be mapped.
        const int rc = methods(f).xShmMap(real(f), page, pageSize, 0, out);
        // Without extend the real VFS answers SQLITE_OK with a null page when the index is too
        // short. That is turned into an error here, since the caller asked for the page to be
        // made.
        return rc == SQLITE_OK && !*out ? SQLITE_IOERR_SHMSIZE : rc;
    }
    return methods(f).xShmMap(real(f), page, pageSize, extend, out);
}

int fileShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return methods(f).xShmLock(real(f), offset, n, flags);
}

void fileShmBarrier(sqlite3_file* f) {
    methods(f).xShmBarrier(real(f));
}

int fileShmUnmap(sqlite3_file* f, int deleteIndex) {
    // The real VFS ignores a failed removal of the index; so does a read-only folder.
    return methods(f).xShmUnmap(real(f), faultOf(f) == Fault::ReadOnlyFolder ? 0 : deleteIndex);
}

int fileFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return methods(f).xFetch(real(f), offset, amount, out);
}

int fileUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return methods(f).xUnfetch(real(f), offset, page);
}

// Version 3 tells SQLite that the shared-memory and fetch entries are present. They forward
// without checking, so the real VFS's files must have them too.
const sqlite3_io_methods kFileMethods = {
    .iVersion = 3,
    .xClose = fileClose,
    .xRead = fileRead,
    .xWrite = fileWrite,
    .xTruncate = fileTruncate,
    .xSync = fileSync,
    .xFileSize = fileSize,
    .xLock = fileLock,
    .xUnlock = fileUnlock,
    .xCheckReservedLock = fileCheckReservedLock,
    .xFileControl = fileControl,
    .xSectorSize = fileSectorSize,
    .xDeviceCharacteristics = fileDeviceCharacteristics,
    .xShmMap = fileShmMap,
    .xShmLock = fileShmLock,
    .xShmBarrier = fileShmBarrier,
    .xShmUnmap = fileShmUnmap,
    .xFetch = fileFetch,
    .xUnfetch = fileUnfetch,
};

// pAppData holds the address of the FaultyDisk, which is one reason the class cannot be copied.
FaultyDisk& diskOf(sqlite3_vfs* vfs) {
    return *static_cast<FaultyDisk*>(vfs->pAppData);
}

int vfsOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    FaultyDisk& disk = diskOf(vfs);
    // Starts with null methods, so that after the early return below SQLite does not try to close
    // a file that never opened.
    File& file = *new (f) File{{nullptr}, &disk, name};
    const Fault fault = disk.faultFor(name);
    // A fault other than None implies a name that is not null, which exists() needs; temporary
    // files come without one.
    if (fault == Fault::ReadOnlyFolder && (flags & SQLITE_OPEN_CREATE) && !exists(name))
        return SQLITE_CANTOPEN;
    // Only the database itself is affected, not its journal or WAL. CREATE goes together with
    // READWRITE because SQLite does not allow it with READONLY.
    if (fault == Fault::ReadOnlyFile && (flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE) &&
        exists(name))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    // The memory behind the header may hold anything, and a failed open may leave it untouched;
    // the pointer is read just below.
    real(f)->pMethods = nullptr;
    // The real VFS gets itself as first argument, not the wrapper, because its methods may look at
    // their own pAppData.
    const int rc = disk.real().xOpen(&disk.real(), name, real(f), flags, outFlags);
    // SQLite closes a file whose methods are set even when its open failed.
    file.base.pMethods = real(f)->pMethods ? &kFileMethods : nullptr;
    return rc;
}

int vfsDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    FaultyDisk& disk = diskOf(vfs);
    if (disk.faultFor(name) == Fault::ReadOnlyFolder)
        return SQLITE_IOERR_DELETE;
    return disk.real().xDelete(&disk.real(), name, syncDir);
}

int vfsAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return diskOf(vfs).real().xAccess(&diskOf(vfs).real(), name, flags, out);
}

int vfsFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return diskOf(vfs).real().xFullPathname(&diskOf(vfs).real(), name, size, out);
}

void* vfsDlOpen(sqlite3_vfs* vfs, const char* name) {
    return diskOf(vfs).real().xDlOpen(&diskOf(vfs).real(), name);
}

void vfsDlError(sqlite3_vfs* vfs, int size, char* out) {
    diskOf(vfs).real().xDlError(&diskOf(vfs).real(), size, out);
}

// Returns a pointer to a function, hence the declaration wrapped around the name.
void (*vfsDlSym(sqlite3_vfs* vfs, void* library, const char* symbol))(void) {
    return diskOf(vfs).real().xDlSym(&diskOf(vfs).real(), library, symbol);
}

void vfsDlClose(sqlite3_vfs* vfs, void* library) {
    diskOf(vfs).real().xDlClose(&diskOf(vfs).real(), library);
}

int vfsRandomness(sqlite3_vfs* vfs, int size, char* out) {
    return diskOf(vfs).real().xRandomness(&diskOf(vfs).real(), size, out);
}

int vfsSleep(sqlite3_vfs* vfs, int microseconds) {
    // Counts the time asked for, not the time the real sleep reports.
    diskOf(vfs).addSleep(microseconds);
    return diskOf(vfs).real().xSleep(&diskOf(vfs).real(), microseconds);
}

int vfsCurrentTime(sqlite3_vfs* vfs, double* out) {
    return diskOf(vfs).real().xCurrentTime(&diskOf(vfs).real(), out);
}

int vfsGetLastError(sqlite3_vfs* vfs, int size, char* out) {
    return diskOf(vfs).real().xGetLastError(&diskOf(vfs).real(), size, out);
}

int vfsCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return diskOf(vfs).real().xCurrentTimeInt64(&diskOf(vfs).real(), out);
}

} // namespace

// The folder is made canonical so that it matches the full paths SQLite passes. The closing slash
// keeps a folder /tmp/a from claiming /tmp/ab/x.db.
FaultyDisk::FaultyDisk(fs::path folder)
    : folder_(fs::weakly_canonical(folder).string() + "/"), vfs_(std::make_unique<sqlite3_vfs>()) {
    // Makes sure the built-in VFSes are registered before the default one is looked up; its sizes
    // are needed just below.
    sqlite3_initialize();
    real_ = sqlite3_vfs_find(nullptr);
    *vfs_ = sqlite3_vfs{
        .iVersion = 2,
        .szOsFile = kHeaderSize + real_->szOsFile,
        .mxPathname = real_->mxPathname,
        .pNext = nullptr,
        .zName = "faulty-disk",
        .pAppData = this,
        .xOpen = vfsOpen,
        .xDelete = vfsDelete,
        .xAccess = vfsAccess,
        .xFullPathname = vfsFullPathname,
        .xDlOpen = vfsDlOpen,
        .xDlError = vfsDlError,
        .xDlSym = vfsDlSym,
        .xDlClose = vfsDlClose,
        .xRandomness = vfsRandomness,
        .xSleep = vfsSleep,
        .xCurrentTime = vfsCurrentTime,
        .xGetLastError = vfsGetLastError,
        .xCurrentTimeInt64 = vfsCurrentTimeInt64,
        .xSetSystemCall = nullptr,
        .xGetSystemCall = nullptr,
        .xNextSystemCall = nullptr,
    };
    // SQLite keeps the pointer, not a copy, so the struct is complete by now and lives on the heap
    // at a fixed address. Its szOsFile leaves room for the header and the real file in each
    // allocation.
    sqlite3_vfs_register(vfs_.get(), 1);
}

FaultyDisk::~FaultyDisk() {
    sqlite3_vfs_unregister(vfs_.get());
    // Registering the real VFS a second time is allowed and makes it the default again.
    sqlite3_vfs_register(real_, 1);
}

// The two read-only faults leave an earlier capacity in force, so they can be combined with a
// small disk.
void FaultyDisk::set(Fault fault) {
    fault_ = fault;
    if (fault == Fault::Full)
        capacity_ = bytesInFolder();
    else if (fault == Fault::None)
        capacity_.reset();
}

bool FaultyDisk::inFolder(const char* name) const {
    return name && std::string_view(name).starts_with(folder_);
}

Fault FaultyDisk::faultFor(const char* name) const {
    return inFolder(name) ? fault_ : Fault::None;
}

bool FaultyDisk::mayGrow(const char* name, std::uintmax_t from, std::uintmax_t to) const {
    // Only the growth counts: with a capacity of 10000 and 8192 bytes in the folder, going from
    // 4096 to 8192 would make 12288 and is refused. Reaching the capacity exactly is allowed.
    // Callers pass a `to` above `from`, as the subtraction is unsigned.
    return !capacity_ || !inFolder(name) || bytesInFolder() + (to - from) <= *capacity_;
}

std::uintmax_t FaultyDisk::bytesInFolder() const {
    std::uintmax_t bytes = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Kept apart from ec, so a file that vanishes during the walk counts as nothing and does
        // not end the loop.
        std::error_code sizeError;
        const std::uintmax_t size = it->is_regular_file(sizeError) ? it->file_size(sizeError) : 0;
        if (!sizeError)
            bytes += size;
    }
    return bytes;
}
