/*
 * Gives game tests their run options, scene hooks, screen lookups and a temporary folder that is
 * made on first use and deleted by the destructor. Captures are written into that same folder, so
 * a returned path is good only while the fixture lives; the copy under CAPY_SHOTS_DIR is the one
 * that outlasts it.
 */
#include "tests/game/game_fixture.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/ui/rect_transform.h"
#include "game/register_game_scenes.h"
#include "publishing/ad_mgr.h"
#include "publishing/ad_sdk.h"
#include "ui/hud_mgr.h"
#include "ui/toast.h"

namespace gametest {

GameTest::GameTest() {
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
}

GameTest::~GameTest() {
    if (!dir_.empty()) {
        std::error_code ec;
        // With the error code overload a failed delete is not thrown out of the destructor.
        std::filesystem::remove_all(dir_, ec);
    }
}

capy::AppOptions GameTest::Options(int level, uint32_t seed, int frames, bool autoplay) {
    capy::AppOptions o;
    o.headless = true;
    o.autoplay = autoplay;
    o.level = level;
    o.levelGiven = true;
    o.seed = seed;
    o.frames = frames;
    o.noRender = true;
    return o;
}

bool GameTest::VideoOnScreen(eng::World& world) {
    // The adapter may be unset, so the pointer is tested first; the toast then decides.
    if (const ORN::ADFrame::ADSDK* sdk = ORN::ADFrame::ADMgr::CurSDK().get(); sdk && sdk->videoPlaying())
        return true;
    return capy::Toast::ModalShowing(world);
}

capy::GameHooks GameTest::SceneHooks() {
    capy::GameHooks hooks;
    hooks.registrar = &capy::RegisterGameScenes;
    return hooks;
}

glm::vec2 GameTest::ScreenCentre(const eng::GameObject& element) {
    return eng::FrameOf(element).ScreenRect().center();
}

std::string GameTest::TempPath(const std::string& name) {
    if (dir_.empty()) {
        static std::atomic<int> counter{0};
        // The process id keeps test processes running side by side apart, the counter the fixtures
        // within one process.
        dir_ = std::filesystem::temp_directory_path() /
               ("capy-game-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir_);
    }
    return (dir_ / name).string();
}

std::string GameTest::Capture(capy::GameHost& host, const std::string& name, bool keep,
                              const std::string& keptAs) {
    const std::string path = TempPath(name);
    EXPECT_TRUE(host.render().Screenshot(path)) << path;
    if (const char* dir = std::getenv("CAPY_SHOTS_DIR"); keep && dir && *dir) {
        // The copy is a convenience: its errors land in `ec` and do not fail the test.
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::filesystem::copy_file(path, std::filesystem::path(dir) / (keptAs.empty() ? name : keptAs),
                                   std::filesystem::copy_options::overwrite_existing, ec);
    }
    return path;
}

}  // namespace gametest
