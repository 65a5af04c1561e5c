// FileUtils: finds the game's files on the search paths and reads them, and knows the
// writable data directory. Depends on nothing but the standard library and the log.
//
// A name is looked up under the default path (the asset root) first, then under each search
// path in the order they were added. Found paths are cached until the paths change (a file
// deleted after it was found keeps its answer until then); misses are not cached, so a file
// written later is found.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
public:
    // The process's one FileUtils, made on first use with no default or search path.
    static FileUtils& instance();

    // The asset root, searched before every search path. Relative search paths hang from it.
    void setDefaultPath(std::filesystem::path root);
    const std::filesystem::path& defaultPath() const { return defaultPath_; }

    // Appends a search path; a relative one ("sound") is taken relative to the default path.
    void addSearchPath(std::string path);
    // Forgets every search path (the default path stays); names are looked up afresh.
    void clearSearchPaths();
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // The absolute path of the first existing file (anything but a folder) of that name, or ""
    // when there is none. An absolute name is returned as it is when it exists inside the
    // default path or a search path; a name that climbs out of them (".."), or that a symbolic
    // link leads out of them, is never found. Reports nothing: callers name the missing file in
    // their own error line. What is found but is not a regular file, readPath refuses.
    std::string fullPathForFilename(std::string_view name) const;
    // True when fullPathForFilename(name) finds it.
    bool isFileExist(std::string_view name) const;

    // No asset comes near it; a file beyond it is not read (one error line).
    static constexpr size_t kMaxFileBytes = size_t{64} << 20;

    // What a read accepts.
    struct ReadBounds {
        size_t maxBytes = kMaxFileBytes;
        // Anything else (a FIFO, a device) is refused without being read; a reader that takes
        // pipes on purpose says so and is still held to maxBytes.
        bool regularOnly = true;
    };

    // The bytes of the file at that path; none, with `problem` set, when it cannot be read, is
    // not a regular file, or is larger than the bound (without bounds: the default ones).
    static std::optional<std::vector<unsigned char>> readPath(const std::filesystem::path& file,
                                                              std::string& problem, ReadBounds bounds);
    static std::optional<std::vector<unsigned char>> readPath(const std::filesystem::path& file,
                                                              std::string& problem) {
        return readPath(file, problem, ReadBounds{});
    }

    // Why the game must not open the file at that path itself (as the settings store does with
    // its own files): it is a symbolic link (which may lead out of the game's folder), a FIFO
    // (opening or reading one can wait for good), a socket or a device. "" when it is a regular
    // file, a folder (which an opener refuses at once) or nothing yet.
    static std::string whyNotOwnFile(const std::filesystem::path& file);
    // The whole file (as bytes or as text), found through the search paths; empty when it is
    // missing or unreadable (a file found but not read is one error line).
    std::optional<std::vector<unsigned char>> readFile(std::string_view name) const;
    std::optional<std::string> readText(std::string_view name) const;

    // Where the game may write (the settings store, screenshots). Created when asked for;
    // defaults to $XDG_DATA_HOME/tovi-care, else ~/.local/share/tovi-care; setWritablePath()
    // chooses another.
    std::filesystem::path writablePath() const;
    void setWritablePath(std::filesystem::path path);

private:
    FileUtils() = default;

    std::filesystem::path defaultPath_;
    std::vector<std::string> searchPaths_;
    std::filesystem::path writablePath_;
    mutable bool writableReported_ = false;
    // name → full path; only hits are kept, so a file that appears later is still found.
    mutable std::unordered_map<std::string, std::string> cache_;
};

} // namespace engine
