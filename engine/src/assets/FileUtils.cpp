// FileUtils: search-path lookup with a cache of hits, whole-file reads, the writable directory.
#include "engine/FileUtils.h"

#include "engine/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {

namespace {

// A name counts as found when something other than a directory lies there.
bool isFile(const fs::path& p) {
    // With an error code the status call reports trouble instead of throwing; a path that cannot
    // be examined counts as not found.
    std::error_code ec;
    auto status = fs::status(p, ec);
    return !ec && fs::exists(status) && !fs::is_directory(status);
}

bool isBelow(const fs::path& file, const fs::path& base) {
    const fs::path rel = file.lexically_relative(base);
    return !rel.empty() && *rel.begin() != "..";
}

// Whether `p` names something inside `dir` once "." and ".." are worked out: names that climb
// out of the asset folders ("../../etc/passwd", "/home/x.png") are not the game's files.
bool isInside(const fs::path& p, const fs::path& dir) {
    std::error_code fileError, dirError;
    const fs::path file = fs::absolute(p, fileError).lexically_normal();
    const fs::path base = fs::absolute(dir, dirError).lexically_normal();
    return !fileError && !dirError && isBelow(file, base);
}

// Whether `p`, once every symbolic link is followed, still lies in one of the pack's folders:
// a link in the pack that leads out of it does not make the file it leads to the game's.
bool resolvesInside(const fs::path& p, const std::vector<fs::path>& dirs) {
    std::error_code ec;
    const fs::path real = fs::canonical(p, ec);
    return !ec && std::any_of(dirs.begin(), dirs.end(), [&](const fs::path& dir) {
        std::error_code dirError;
        const fs::path base = fs::canonical(dir, dirError);
        return !dirError && isBelow(real, base);
    });
}

// What a file that is not a regular one is, for the line that refuses it.
std::string notRegular(mode_t mode) {
    const char* what = S_ISFIFO(mode)                   ? "a FIFO"
                       : S_ISSOCK(mode)                 ? "a socket"
                       : S_ISBLK(mode) || S_ISCHR(mode) ? "a device"
                       : S_ISDIR(mode)                  ? "a folder"
                       : S_ISLNK(mode)                  ? "a symbolic link"
                                                        : "something else";
    return std::string("it is ") + what + ", not a regular file";
}

std::string sizeText(size_t bytes) {
    return bytes % (size_t{1} << 20) == 0 ? std::to_string(bytes >> 20) + " MiB"
                                          : std::to_string(bytes) + " bytes";
}

// A file descriptor closed when it goes.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

bool holdsNul(const fs::path& file) {
    return file.native().find('\0') != std::string::npos;
}

std::string absoluteString(const fs::path& p) {
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    return (ec ? p : abs).lexically_normal().string();
}

fs::path defaultWritablePath() {
    // A variable that is set but empty counts as unset, so the choice falls through to HOME and
    // then to the temporary directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "tovi-care";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "tovi-care";
    return fs::temp_directory_path() / "tovi-care";
}

} // namespace

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

void FileUtils::setDefaultPath(fs::path root) {
    defaultPath_ = std::move(root);
    // Cached paths were found under the old root and would go on being returned.
    cache_.clear();
}

void FileUtils::addSearchPath(std::string path) {
    searchPaths_.push_back(std::move(path));
    cache_.clear();
}

void FileUtils::clearSearchPaths() {
    searchPaths_.clear();
    cache_.clear();
}

std::string FileUtils::fullPathForFilename(std::string_view name) const {
    if (name.empty())
        return {};
    std::string key(name);
    if (auto it = cache_.find(key); it != cache_.end())
        return it->second;

    const fs::path asked(key);
    // An unset default path means the current directory.
    const fs::path root = defaultPath_.empty() ? fs::path(".") : defaultPath_;
    std::vector<fs::path> dirs{root};
    for (const auto& search : searchPaths_) {
        const fs::path dir(search);
        dirs.push_back(dir.is_absolute() ? dir : root / dir);
    }
    std::string found;
    if (asked.is_absolute()) {
        const bool inPack =
            std::any_of(dirs.begin(), dirs.end(), [&](const fs::path& dir) { return isInside(asked, dir); });
        if (inPack && isFile(asked) && resolvesInside(asked, dirs))
            found = key;
    } else {
        for (const fs::path& dir : dirs) {
            const fs::path candidate = dir / asked;
            if (isInside(candidate, dir) && isFile(candidate) && resolvesInside(candidate, dirs)) {
                found = absoluteString(candidate);
                break;
            }
        }
    }
    if (!found.empty())
        cache_.emplace(std::move(key), found);
    return found;
}

bool FileUtils::isFileExist(std::string_view name) const {
    return !fullPathForFilename(name).empty();
}

std::optional<std::vector<unsigned char>> FileUtils::readPath(const fs::path& file, std::string& problem,
                                                              ReadBounds bounds) {
    if (holdsNul(file)) {
        problem = "the name holds a NUL byte";
        return std::nullopt;
    }
    // A FIFO or a device is refused before it is opened: opening a FIFO waits for a writer, and
    // reading one never ends. Opening without waiting and looking again at what was opened
    // closes the gap in which the name could be replaced.
    struct stat info {};
    if (bounds.regularOnly && ::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        problem = notRegular(info.st_mode);
        return std::nullopt;
    }
    const OpenFile in(
        ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (bounds.regularOnly ? O_NONBLOCK : 0)));
    if (in.fd() < 0 || ::fstat(in.fd(), &info) != 0) {
        problem = std::strerror(errno);
        return std::nullopt;
    }
    if (bounds.regularOnly && !S_ISREG(info.st_mode)) {
        problem = notRegular(info.st_mode);
        return std::nullopt;
    }
    const auto tooLarge = [&] {
        problem = "larger than " + sizeText(bounds.maxBytes);
        return std::nullopt;
    };
    if (S_ISREG(info.st_mode) && static_cast<unsigned long long>(info.st_size) > bounds.maxBytes)
        return tooLarge();
    std::vector<unsigned char> data;
    if (S_ISREG(info.st_mode))
        data.reserve(static_cast<size_t>(info.st_size));
    unsigned char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in.fd(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            problem = std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0)
            return data;
        // A file that grows while it is read, or a pipe, is held to the same bound.
        if (data.size() + static_cast<size_t>(n) > bounds.maxBytes)
            return tooLarge();
        data.insert(data.end(), buffer, buffer + n);
    }
}

std::string FileUtils::whyNotOwnFile(const fs::path& file) {
    if (holdsNul(file))
        return "the name holds a NUL byte";
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))
        return {};
    return notRegular(info.st_mode);
}

std::optional<std::vector<unsigned char>> FileUtils::readFile(std::string_view name) const {
    const std::string path = fullPathForFilename(name);
    // A name that is not found returns without a log line, leaving the report to the caller; a
    // file that is found but cannot be read is logged below.
    if (path.empty())
        return std::nullopt;
    std::string problem;
    auto data = readPath(path, problem);
    if (!data)
        logErrorOnce("files", "cannot read " + path + ": " + problem);
    return data;
}

std::optional<std::string> FileUtils::readText(std::string_view name) const {
    auto data = readFile(name);
    if (!data)
        return std::nullopt;
    return std::string(data->begin(), data->end());
}

fs::path FileUtils::writablePath() const {
    fs::path dir = writablePath_.empty() ? defaultWritablePath() : writablePath_;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The path is returned even when it could not be created, so callers meet the failure when
    // they write. The flag keeps repeated calls from logging it again.
    if (ec && !writableReported_) {
        writableReported_ = true;
        logError("files", "cannot create the writable directory " + dir.string() + ": " + ec.message());
    }
    return dir;
}

void FileUtils::setWritablePath(fs::path path) {
    writablePath_ = std::move(path);
    // A new directory gets an error report of its own.
    writableReported_ = false;
}

} // namespace engine
