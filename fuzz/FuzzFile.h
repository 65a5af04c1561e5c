// FuzzFile: what the file-reading fuzz targets share: a private asset folder, the input written
// into one file of it, and a log that goes nowhere (a fuzzer runs millions of inputs; their
// error lines would cost more than the reading).
#pragma once

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

inline const std::filesystem::path& folder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("tovi-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        engine::FileUtils::instance().setDefaultPath(d);
        engine::setLogSink([](engine::LogLevel, std::string_view, std::string_view) {});
        return d;
    }();
    return dir;
}

// Writes the input as `name` in the folder and returns its path.
inline std::filesystem::path write(const char* name, const uint8_t* data, size_t size) {
    const std::filesystem::path file = folder() / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

} // namespace fuzz
