#pragma once
// A test world with a real store file, a manual calendar clock and an assets folder of its own, so
// each test decides what the resource "InitialGameData" holds.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/date_time.h"
#include "engine/resources/resources.h"
#include "engine/storage/key_value_store.h"
#include "tests/support/test_world.h"
#include "ui/rewarded_video.h"

namespace capytest {

class ProgressTest : public TestWorld {
  protected:
    ProgressTest() : oldRoot_(eng::Resources::Root()) {
        eng::Resources::SetRoot(tempDir() / "assets");
        std::filesystem::create_directories(tempDir() / "assets");
    }
    ~ProgressTest() override {
        eng::Resources::SetRoot(oldRoot_);
        capy::SetRewardedVideoService({});
    }

    std::filesystem::path dbPath() { return tempDir() / "prefs.db"; }
    eng::KeyValueStore& OpenStore() { return world().AddSystem<eng::KeyValueStore>(dbPath()); }
    // Throws the world away and opens the same store file again, as a new run of the game would.
    eng::KeyValueStore& Restart() {
        ResetWorld();
        return OpenStore();
    }
    // Writes (or, with nullopt, removes) the initial-values resource.
    void SetInitialResource(const std::optional<std::string>& text) {
        const auto file = tempDir() / "assets" / "InitialGameData.json";
        eng::Resources::UnloadAll();
        if (!text) {
            std::filesystem::remove(file);
            return;
        }
        std::ofstream(file, std::ios::binary) << *text;
    }

    // 2024-05-01 09:30:00.25 at +08:00: a fraction with trailing zeros and a non-zero offset.
    static eng::DateTime T0() { return *eng::DateTime::FromParts(2024, 5, 1, 9, 30, 0, 2'500'000, 480); }
    eng::ManualClock clock{T0()};
    eng::ScopedClock scopedClock{clock};

  private:
    std::filesystem::path oldRoot_;
};

}  // namespace capytest
