// A fresh directory of the test's own under the system's temporary folder. Tests run in
// parallel processes, so no two may share a fixed folder or file name.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

inline std::filesystem::path makeTestTempDir(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    return std::filesystem::path(mkdtemp(pattern.data()));
}
