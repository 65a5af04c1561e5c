// The settings store: one save of the game's local data is 44 sets in one transaction (budget:
// 5 ms), written into the file before it returns; and the 44 reads of the game's start.
#include "engine/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TempStore {
    TempStore() {
        std::string pattern = (fs::temp_directory_path() / "tovi-settings-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        store.open(dir / "settings.sqlite");
    }
    ~TempStore() {
        store.close();
        fs::remove_all(dir);
    }
    fs::path dir;
    engine::SettingsStore store;
};

std::vector<std::string> keys(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back("setting_key_" + std::to_string(i));
    return names;
}

// 22 bools and 22 ints, alternating, as the game saves trophies, cards, locks and coins.
void BM_SettingsSave44(benchmark::State& state) {
    TempStore temp;
    const auto names = keys(44);
    int round = 0;
    for (auto _ : state) {
        engine::SettingsStore::Transaction save(temp.store);
        for (int i = 0; i < 44; ++i) {
            if (i % 2 == 0)
                temp.store.setBool(names[i], (round + i) % 3 == 0);
            else
                temp.store.setInt(names[i], round * 44 + i);
        }
        if (!save.commit())
            state.SkipWithError("a save did not land");
        ++round;
    }
    state.SetItemsProcessed(state.iterations() * 44);
}
BENCHMARK(BM_SettingsSave44)->Unit(benchmark::kMicrosecond);

void BM_SettingsRead44(benchmark::State& state) {
    TempStore temp;
    const auto names = keys(44);
    for (int i = 0; i < 44; ++i)
        temp.store.setInt(names[i], i);
    for (auto _ : state) {
        int sum = 0;
        for (const auto& name : names)
            sum += temp.store.getInt(name);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 44);
}
BENCHMARK(BM_SettingsRead44)->Unit(benchmark::kMicrosecond);

} // namespace
