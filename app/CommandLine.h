// CommandLine: the options of tovi-care.
//
//   tovi-care --headless [--script FILE] [--size WxH] [--assets DIR] [--data DIR]
//             [--store KEY=VALUE]... [--pictures DIR] [--java-missing METHOD]...
//             [--java-empty-path] [--seconds S] [--autoplay DIR] [--renderer software|gles]
//   tovi-care [--size WxH] [--assets DIR] [--data DIR] [--store KEY=VALUE]... ...   (a window)
//             [--renderer software|gles]
#pragma once

#include "GameHost.h"

#include <filesystem>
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

// $XDG_PICTURES_DIR, else $HOME/Pictures, else "Pictures".
std::filesystem::path userPicturesDir();

} // namespace tovi
