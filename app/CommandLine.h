// CommandLine: the options of tovi-care.
//
//   tovi-care --headless [--script FILE] [--size WxH] [--assets DIR] [--data DIR]
//             [--store KEY=VALUE]... [--pictures DIR] [--java-missing METHOD]...
//             [--java-empty-path] [--java-shows] [--seconds S] [--autoplay DIR] [--from-line N]
//             [--record FILE] [--renderer software|gles]
//   tovi-care [--size WxH] [--assets DIR] [--data DIR] [--store KEY=VALUE]... [--record FILE] ...
//             [--renderer software|gles]   (a window)
#pragma once

#include "GameHost.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tovi {

struct CommandLineError {
    std::string message; // one line, printed on stderr; the program exits with status 2
};

// `defaultAssets` is the build's asset pack; the pictures folder defaults to the user's.
std::variant<DriverOptions, CommandLineError> parseCommandLine(const std::vector<std::string>& args,
                                                               const std::filesystem::path& defaultAssets);

// The options a session starts with, which a script's `options` lines may give too: --size,
// --store, --java-missing, --java-empty-path, --java-shows. Applied over `o`; the reason when
// the words are not such options.
std::optional<std::string> applyStartingOptions(const std::vector<std::string>& words, DriverOptions& o);

// $XDG_PICTURES_DIR, else $HOME/Pictures, else "Pictures".
std::filesystem::path userPicturesDir();

} // namespace tovi
