#include "tests/game/game_fixture.h"

#include <unistd.h>

#include <atomic>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/platform/desktop/desktop_video_sdk.h"
#include "publishing/ad_mgr.h"
#include "ui/hud_mgr.h"
#include "ui/toast.h"

namespace gametest {

GameTest::GameTest() {
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    capy::HUDMgr::Reset();
}

GameTest::~GameTest() {
    capy::HUDMgr::Reset();
    if (!dir_.empty()) {
        std::error_code ec;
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
    if (auto* sdk = dynamic_cast<capy::DesktopVideoSDK*>(ORN::ADFrame::ADMgr::CurSDK.get());
        sdk && sdk->playing())
        return true;
    return capy::Toast::ModalShowing(world);
}

std::string GameTest::TempPath(const std::string& name) {
    if (dir_.empty()) {
        static std::atomic<int> counter{0};
        dir_ = std::filesystem::temp_directory_path() /
               ("capy-game-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir_);
    }
    return (dir_ / name).string();
}

}  // namespace gametest
