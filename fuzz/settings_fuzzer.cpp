// Fuzz target: the settings store's open path. The input is what the game finds at start: the
// store file and, from the first bytes that start a write-ahead log on, the log beside it. The
// store opens it (or sets aside the log, the file or both), is read as the game reads it, and
// takes a save.
#include "FuzzFile.h"

#include "engine/SettingsStore.h"

#include <algorithm>
#include <string_view>
#include <system_error>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::error_code ec;
    const std::filesystem::path dir = fuzz::folder() / "store";
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path file = dir / "settings.sqlite";
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // A log starts with its magic number, in either of its two forms (the checksums' byte order).
    const size_t log = std::min(input.find("\x37\x7f\x06\x82"), input.find("\x37\x7f\x06\x83"));
    std::ofstream(file, std::ios::binary)
        .write(input.data(), static_cast<std::streamsize>(std::min(log, size)));
    if (log != std::string_view::npos)
        std::ofstream(file.string() + "-wal", std::ios::binary)
            .write(input.data() + log, static_cast<std::streamsize>(size - log));
    {
        engine::SettingsStore store(file);
        const int coins = store.getInt("coin", 0);
        const bool open = store.getBool("trophy1_open", false);
        engine::SettingsStore::Transaction save(store);
        store.setInt("coin", coins + 1);
        store.setBool("trophy1_open", !open);
        save.commit();
    }
    engine::forgetReportedErrors();
    return 0;
}
