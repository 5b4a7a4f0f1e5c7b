// The phone's platform file, compiled for the host: it always opens a window, keeps its store under
// the app's files folder and binds no desktop simulator or video stand-in.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_main.h"
#include "engine/platform/platform_bridge.h"
#include "game/platform/platform.h"
#include "publishing/ad_mgr.h"
#include "tests/platform_android/sdl_android_standin.h"
#include "tests/support/test_world.h"

namespace {

namespace fs = std::filesystem;

class AndroidPlatform : public capytest::TestWorld {
  protected:
    AndroidPlatform() {
        // No desktop session: the desktop platform would run headless here.
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("CAPY_STORE");
        files_ = tempDir() / "files";
        fs::create_directories(files_);
        capytest::SetAndroidFilesFolder(files_.string());
    }
    ~AndroidPlatform() override { capytest::SetAndroidFilesFolder(""); }

    fs::path files_;
};

TEST_F(AndroidPlatform, OpensAWindowWithoutADesktopSessionAndKeepsItsStoreInTheFilesFolder) {
    EXPECT_EQ(capy::platform::Name(), "android");
    EXPECT_EQ(capy::platform::FindDisplay(), capy::platform::Display::Window);
    EXPECT_EQ(capy::platform::DefaultStorePath(), files_ / "prefs.db");
    EXPECT_EQ(capy::platform::ChooseRenderBackend(false, true), capy::platform::RenderBackend::SdlWindow);
}

TEST_F(AndroidPlatform, WithoutAFilesFolderTheStoreIsKeptInMemoryAndSaysSo) {
    capytest::SetAndroidFilesFolder("");
    EXPECT_EQ(capy::platform::DefaultStorePath(), fs::path(":memory:"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "no files folder"));
}

TEST_F(AndroidPlatform, BindsNoSimulatorAndLeavesTheAdAdapterToTheAdManager) {
    // A channel and a script are desktop settings; the phone's store is the one it was built for.
    capy::platform::BindAndroidSide(world(), {3, "missing.json"});
    EXPECT_EQ(eng::PlatformBridge::Of(world()).activity(), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "SDL has no activity"));
    EXPECT_FALSE(ORN::ADFrame::ADMgr::androidApkSDKMaker);
    capy::platform::InstallFallbackAdAdapter();
    EXPECT_EQ(ORN::ADFrame::ADMgr::CurSDK.get(), nullptr);
}

TEST_F(AndroidPlatform, APhoneRunOpensItsWindowAndItsStoreOutlivesTheRun) {
    const std::vector<const char*> argv = {"capyclub", "--frames", "20"};
    std::ostringstream out, err;
    const int code =
        capy::AppMain(static_cast<int>(argv.size()), argv.data(), capy::InstalledGameHooks(), out, err);
    EXPECT_EQ(code, 0) << err.str();
    // A desktop without a display says "no display: running headless" and plays into a temporary store.
    EXPECT_EQ(out.str().find("headless"), std::string::npos) << out.str();
    EXPECT_TRUE(log.Contains("[App] window")) << "the run did not open its window";

    const fs::path store = files_ / "prefs.db";
    ASSERT_TRUE(fs::exists(store));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &q, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
    EXPECT_GT(sqlite3_column_int(q, 0), 0) << "the run saved nothing";
    sqlite3_finalize(q);
    sqlite3_close(db);
}

}  // namespace
