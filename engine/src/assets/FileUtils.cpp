// FileUtils: search-path lookup with a cache of hits, whole-file reads, the writable directory.
#include "engine/FileUtils.h"

#include "engine/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>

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

// Whether `p` names something inside `dir` once "." and ".." are worked out: names that climb
// out of the asset folders ("../../etc/passwd", "/home/x.png") are not the game's files.
bool isInside(const fs::path& p, const fs::path& dir) {
    std::error_code fileError, dirError;
    const fs::path file = fs::absolute(p, fileError).lexically_normal();
    const fs::path base = fs::absolute(dir, dirError).lexically_normal();
    if (fileError || dirError)
        return false;
    // Compared by whole path components, not as text: seen from /game/assets, the file
    // /game/assets2/a.png becomes ../assets2/a.png and is outside, though a plain prefix test
    // would let it in. An empty result means no relative path exists.
    const fs::path rel = file.lexically_relative(base);
    return !rel.empty() && *rel.begin() != "..";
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
    // A hit is answered without asking the disk again; it lasts until the default path or the
    // search paths change.
    if (auto it = cache_.find(key); it != cache_.end())
        return it->second;

    const fs::path asked(key);
    // An unset default path means the current directory.
    const fs::path root = defaultPath_.empty() ? fs::path(".") : defaultPath_;
    // The order is the priority: the root first, then the search paths as they were added.
    // Relative ones hang below the root, so root "assets" and path "hd" give "assets/hd".
    std::vector<fs::path> dirs{root};
    for (const auto& search : searchPaths_) {
        const fs::path dir(search);
        dirs.push_back(dir.is_absolute() ? dir : root / dir);
    }
    std::string found;
    if (asked.is_absolute()) {
        // An absolute name may lie in any of the folders, and is returned as it was asked for, not
        // normalised.
        const bool inPack =
            std::any_of(dirs.begin(), dirs.end(), [&](const fs::path& dir) { return isInside(asked, dir); });
        if (inPack && isFile(asked))
            found = key;
    } else {
        for (const fs::path& dir : dirs) {
            const fs::path candidate = dir / asked;
            // A relative name must stay in the very folder it is tried in: "../a.png" tried in
            // assets/hd is refused although it lands in assets.
            if (isInside(candidate, dir) && isFile(candidate)) {
                found = absoluteString(candidate);
                break;
            }
        }
    }
    // Misses are not stored, so a file that appears later is found by the next call.
    if (!found.empty())
        cache_.emplace(std::move(key), found);
    return found;
}

bool FileUtils::isFileExist(std::string_view name) const {
    return !fullPathForFilename(name).empty();
}

std::optional<std::vector<unsigned char>> FileUtils::readPath(const fs::path& file, std::string& problem) {
    // The pointer closes the file on each of the returns below.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!in) {
        problem = std::strerror(errno);
        return std::nullopt;
    }
    std::vector<unsigned char> data;
    unsigned char buffer[64 * 1024];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) {
        data.insert(data.end(), buffer, buffer + n);
        // Tested after each block, so the data can pass the limit by at most one buffer before the
        // read is given up; a file of exactly the limit is accepted. The shift by 20 turns bytes
        // into MiB for the message.
        if (data.size() > kMaxFileBytes) {
            problem = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
            return std::nullopt;
        }
    }
    // fread gives 0 both at the end of the file and on an error; only this check keeps a half-read
    // file from passing as whole.
    if (std::ferror(in.get())) {
        problem = std::strerror(errno);
        return std::nullopt;
    }
    return data;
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
