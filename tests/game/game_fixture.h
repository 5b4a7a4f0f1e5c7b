#pragma once
// The game as the host runs it, in-process: the game's own hooks (its scenes, without the tooling's
// bots and reports), options for a run, and a temporary folder per test.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <glm/vec2.hpp>

#include "host/app_options.h"
#include "host/game_hooks.h"
#include "host/game_host.h"
#include "host/headless_runner.h"

namespace eng {
class GameObject;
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
    // The host's frame as a PNG in this test's folder, also copied into CAPY_SHOTS_DIR when that is
    // set (as `keptAs`, by default `name`; not with keep false); answers its path.
    std::string Capture(capy::GameHost& host, const std::string& name, bool keep = true,
                        const std::string& keptAs = {});
    // True while a video plays or its toast still takes the presses (see Toast's modal).
    static bool VideoOnScreen(eng::World& world);
    // The game's scenes as it registers them, with no bots and no run reports.
    static capy::GameHooks SceneHooks();
    // The screen point (logical pixels) at the centre of an interface element: where a tap hits it.
    static glm::vec2 ScreenCentre(const eng::GameObject& element);

  private:
    std::filesystem::path dir_;
};

}  // namespace gametest
