// One SaveData of both records: JSON writing of GameData and PlayerData plus the store's commit to a
// real SQLite file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/storage/key_value_store.h"
#include "progress/data_manager.h"

namespace {

void BM_DataManagerSaveData(benchmark::State& state) {
    eng::Log::SetQuiet(true);
    const auto dir =
        std::filesystem::temp_directory_path() / ("capy-bench-progress-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        eng::World world;
        world.AddSystem<eng::KeyValueStore>(dir / "prefs.db");
        auto* dm = world.CreateObject("DataManager")->AddComponent<capy::DataManager>();
        for (int i = 0; i < static_cast<int>(state.range(0)); ++i)
            dm->UnlockCapybara("capybara_" + std::to_string(i));
        for (auto _ : state) dm->SaveData();
    }
    std::filesystem::remove_all(dir);
    eng::Log::SetQuiet(false);
}
// Argument: owned capybaras (the catalogue holds a few dozen).
BENCHMARK(BM_DataManagerSaveData)->Arg(0)->Arg(40);

}  // namespace
