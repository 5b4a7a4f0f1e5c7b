#pragma once
// The game as the host runs it, in-process: headless hosts with the installed game hooks, options
// for a run, and a temporary folder per test.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "host/app_options.h"
#include "host/game_host.h"
#include "host/headless_runner.h"

namespace eng {
class World;
}  // namespace eng

namespace gametest {

class GameTest : public ::testing::Test {
  protected:
    GameTest();
    ~GameTest() override;

    // Headless options: autoplay, --level (marked as given), --seed, --frames, no drawing.
    static capy::AppOptions Options(int level, uint32_t seed = 3, int frames = 3600, bool autoplay = true);
    // A file path in this test's own folder.
    std::string TempPath(const std::string& name);
    // True while a video plays or its toast still takes the presses (see Toast's modal).
    static bool VideoOnScreen(eng::World& world);

  private:
    std::filesystem::path dir_;
};

}  // namespace gametest
