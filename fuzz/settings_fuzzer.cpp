// Fuzz target: the settings store's open path. The input is the store file the game finds at
// start; the store opens it (or sets it aside), is read as the game reads it, and takes a save.
#include "FuzzFile.h"

#include "engine/SettingsStore.h"

#include <system_error>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::error_code ec;
    const std::filesystem::path dir = fuzz::folder() / "store";
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path file = dir / "settings.sqlite";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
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
