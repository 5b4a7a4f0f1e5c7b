#include <filesystem>
#include <set>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/storage/key_value_store.h"
#include "host/game_host.h"
#include "host/headless_runner.h"
#include "tests/app/app_fixture.h"

namespace apptest {
namespace {

using capy::AppOptions;
using capy::GameHooks;
using capy::RunHeadless;

AppOptions Headless(int frames) {
    AppOptions o;
    o.headless = true;
    o.frames = frames;
    o.noRender = true;
    return o;
}

class HeadlessRunner : public AppTest {};

TEST_F(HeadlessRunner, SummaryHasEveryMemberAndRunsTheFramesAsked) {
    GameHooks hooks;
    hooks.registrar = RegisterBoxScene;
    AppOptions o = Headless(300);
    o.level = 4;
    o.seed = 99u;
    const auto r = RunHeadless(o, hooks);
    EXPECT_EQ(r.exitCode, 0);
    // The summary goes out as one line and must read back as the same JSON.
    const std::string line = r.summary.dump();
    ASSERT_EQ(line.find('\n'), std::string::npos);
    const auto j = nlohmann::json::parse(line);
    for (const char* key : {"result", "level", "taps", "tickets", "time_left", "frame_ms_median",
                            "frame_ms_p99", "frames", "startup_ms", "seed"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["result"], "running");
    EXPECT_EQ(j["level"], 4);
    EXPECT_EQ(Record().levelSeen, 4);
    EXPECT_EQ(j["frames"], 300);
    EXPECT_EQ(j["seed"], 99);
    EXPECT_EQ(j["taps"], 0);
    EXPECT_EQ(j["render"], "null");
    EXPECT_TRUE(j["screenshot"].is_null());
    EXPECT_GT(j["frame_ms_median"].get<double>(), 0.0);
    EXPECT_GE(j["frame_ms_p99"].get<double>(), j["frame_ms_median"].get<double>());
    EXPECT_GT(j["startup_ms"].get<double>(), 0.0);
}

TEST_F(HeadlessRunner, ScreenshotIsTheLogicalScreenAndShowsTheBox) {
    GameHooks hooks;
    hooks.registrar = RegisterBoxScene;
    AppOptions o = Headless(5);
    o.noRender = false;
    o.screenshot = TempPath("shot.png");
    const auto r = RunHeadless(o, hooks);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.summary["render"], "sdl-offscreen");
    EXPECT_EQ(r.summary["screenshot"], o.screenshot);

    SDL_Surface* loaded = IMG_Load(o.screenshot.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 720);
    EXPECT_EQ(s->h, 1280);
    auto at = [&](int x, int y) {
        const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const auto centre = at(360, 640), corner = at(5, 5);
    SDL_FreeSurface(s);
    EXPECT_GT(centre[0], 200);  // the red box
    EXPECT_LT(centre[1], 40);
    EXPECT_NEAR(corner[0], 26, 2);  // the camera's background (0.1, 0.2, 0.3)
    EXPECT_NEAR(corner[1], 51, 2);
    EXPECT_NEAR(corner[2], 77, 2);
}

TEST_F(HeadlessRunner, AScreenshotThatCannotBeWrittenFailsTheRun) {
    AppOptions o = Headless(3);
    o.noRender = false;
    o.screenshot = TempPath("no-such-folder/shot.png");
    const auto r = RunHeadless(o, {});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.summary["screenshot"].is_null());
}

// A file the scene was asked for (an export) that could not be written fails the run with status 1,
// even when the frame that said so is not the last one (the scene may have been left since).
TEST_F(HeadlessRunner, AnOutputThatCouldNotBeWrittenFailsTheRun) {
    for (const int failedFrame : {-1, 2, 9}) {
        SCOPED_TRACE(failedFrame);
        GameHooks hooks;
        hooks.registrar = RegisterBoxScene;
        hooks.report = [failedFrame](eng::World& w) {
            capy::RunReport r;
            r.outputFailed = static_cast<int>(w.time().frameCount) == failedFrame;
            return r;
        };
        const auto r = RunHeadless(Headless(10), hooks);
        EXPECT_EQ(r.summary["frames"], 10);
        EXPECT_EQ(r.exitCode, failedFrame < 0 ? 0 : 1);
    }
}

// The bot taps the box every tenth frame; the game calls it a victory after the third press.
TEST_F(HeadlessRunner, AutoplayTapsReachTheGameAndAResultEndsTheRun) {
    GameHooks hooks;
    hooks.registrar = RegisterBoxScene;
    hooks.autoplay = [](eng::World&, capy::AutoplayContext& ctx) {
        if (ctx.frame() % 10 == 0) ctx.Tap({360.0f, 640.0f});
    };
    hooks.report = [](eng::World&) {
        capy::RunReport r;
        if (Record().downs.size() >= 3) {
            r.result = capy::RunResult::Victory;
            r.tickets = 800;
            r.timeLeft = 512.5;
        }
        return r;
    };
    AppOptions o = Headless(1000);
    o.autoplay = true;
    const auto r = RunHeadless(o, hooks);
    // Taps injected before frame 0, 10, 20 are delivered in those frames.
    EXPECT_EQ(r.summary["result"], "victory");
    EXPECT_EQ(r.summary["frames"], 21);
    EXPECT_EQ(r.summary["taps"], 3);
    EXPECT_EQ(r.summary["tickets"], 800);
    EXPECT_EQ(r.summary["time_left"], 512.5);
    ASSERT_EQ(Record().downs.size(), 3u);
    EXPECT_FLOAT_EQ(Record().downs[0].x, 360.0f);
    EXPECT_FLOAT_EQ(Record().downs[0].y, 640.0f);

    // Without --autoplay the hook is not called and the run goes the distance.
    Record() = ProbeRecord{};
    o.autoplay = false;
    o.frames = 40;
    const auto idle = RunHeadless(o, hooks);
    EXPECT_EQ(idle.summary["result"], "running");
    EXPECT_EQ(idle.summary["frames"], 40);
    EXPECT_EQ(idle.summary["taps"], 0);
    EXPECT_TRUE(Record().downs.empty());
}

// A result ends the run once the scene has finished showing it (at most 2 s later), so the last
// frame has its panel; an error result fails the run.
TEST_F(HeadlessRunner, AResultEndsTheRunOnceItHasSettled) {
    struct Case {
        capy::RunResult result;
        int settlingFrames;  // from the result's first frame on
        int frames;          // the run's length
        int exitCode;
    };
    for (const Case c :
         {Case{capy::RunResult::Victory, 0, 5, 0}, Case{capy::RunResult::Victory, 10, 15, 0},
          Case{capy::RunResult::Defeat, 100000, 125, 0}, Case{capy::RunResult::Error, 3, 8, 3}}) {
        SCOPED_TRACE(std::string(capy::RunResultName(c.result)) + " " + std::to_string(c.settlingFrames));
        GameHooks hooks;
        hooks.registrar = RegisterBoxScene;
        hooks.report = [c](eng::World& w) {
            capy::RunReport r;
            const int frame = static_cast<int>(w.time().frameCount);
            if (frame >= 5) r.result = c.result;
            r.settling = frame >= 5 && frame < 5 + c.settlingFrames;
            return r;
        };
        const auto r = RunHeadless(Headless(1000), hooks);
        EXPECT_EQ(r.summary["result"], std::string(capy::RunResultName(c.result)));
        EXPECT_EQ(r.summary["frames"], c.frames);
        EXPECT_EQ(r.exitCode, c.exitCode);
    }
}

// A registrar that installs the report through the world, as the game does with one entry point.
void RegisterWithReport(eng::World& world, const capy::GameConfig& options) {
    RegisterBoxScene(world, options);
    world.GetSystem<capy::AppHooks>()->report = [](eng::World& w) {
        capy::RunReport r;
        r.level = 17;
        r.taps = 5;
        if (w.time().frameCount >= 12) r.result = capy::RunResult::Defeat;
        return r;
    };
}

TEST_F(HeadlessRunner, TheRegistrarCanInstallTheReport) {
    GameHooks hooks;
    hooks.registrar = RegisterWithReport;
    const auto r = RunHeadless(Headless(100), hooks);
    EXPECT_EQ(r.summary["result"], "defeat");
    EXPECT_EQ(r.summary["level"], 17);
    EXPECT_EQ(r.summary["taps"], 5);
    EXPECT_LT(r.summary["frames"].get<int>(), 100);
}

// Scene 0 hands over to scene 1 at frame 5; each scene has its own bot and report, and the run
// follows the active one. Scene 1's report ends the run with members of its own.
void RegisterTwoScenes(eng::World& world, const capy::GameConfig& options) {
    RegisterBoxScene(world, options);
    world.RegisterScene(1, "Second", [](eng::World&) {});
    auto* hooks = world.GetSystem<capy::AppHooks>();
    hooks->report = [](eng::World&) {
        capy::RunReport r;
        r.level = 99;  // the fallback is not asked while a scene has its own report
        return r;
    };
    hooks->SetSceneHooks(0, {}, [](eng::World& w, capy::AutoplayContext& ctx) {
        ctx.Tap({360.0f, 640.0f});
        if (ctx.frame() == 4) w.LoadScene(1);
    });
    hooks->SetSceneHooks(1,
                         [](eng::World& w) {
                             capy::RunReport r;
                             r.extra["drawn"] = nullptr;
                             r.extra["capybaras"] = 2;
                             if (w.time().frameCount >= 9) r.result = capy::RunResult::Done;
                             return r;
                         },
                         {});
}

TEST_F(HeadlessRunner, EachSceneBringsItsOwnBotAndReport) {
    GameHooks hooks;
    hooks.registrar = RegisterTwoScenes;
    AppOptions o = Headless(100);
    o.autoplay = true;
    const auto r = RunHeadless(o, hooks);
    EXPECT_EQ(r.summary["result"], "done");
    EXPECT_EQ(r.summary["scene"], 1);
    EXPECT_EQ(r.summary["capybaras"], 2);
    EXPECT_TRUE(r.summary.contains("drawn"));
    EXPECT_TRUE(r.summary["drawn"].is_null());
    EXPECT_EQ(r.summary["level"], 1);  // --level, not the fallback report's 99
    // Scene 0's bot tapped in frames 0..4 only; scene 1 has none and falls back to no bot.
    EXPECT_EQ(r.summary["taps"], 5);
    // The scene's own members come after the common ones.
    std::vector<std::string> keys;
    for (const auto& [k, v] : r.summary.items()) keys.push_back(k);
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys[keys.size() - 2], "drawn");
    EXPECT_EQ(keys.back(), "capybaras");
}

TEST_F(HeadlessRunner, TheStoreGivenIsSavedOnQuit) {
    GameHooks hooks;
    hooks.registrar = RegisterBoxScene;
    AppOptions o = Headless(20);
    o.store = TempPath("save.db");
    const auto r = RunHeadless(o, hooks);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(Record().quits, 1);
    eng::KeyValueStore reopened(o.store);
    EXPECT_TRUE(reopened.HasKey("QuitFrame"));
    EXPECT_EQ(reopened.GetInt("QuitFrame"), 20);
}

TEST_F(HeadlessRunner, TheDefaultStoreIsTemporary) {
    std::filesystem::path path;
    {
        capy::GameHost host(Headless(1), capy::HostMode::Headless, {});
        ASSERT_TRUE(host.temporaryStore());
        path = host.storePath();
        host.store().SetInt("k", 1);
        EXPECT_TRUE(host.Shutdown());
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path.string() + "-wal"));
}

TEST_F(HeadlessRunner, WithoutAGameTheStartSceneIsEmptyWithACamera) {
    capy::GameHost host(Headless(1), capy::HostMode::Headless, {});
    EXPECT_EQ(host.world().activeSceneIndex(), 0);
    host.world().Tick(1.0f / 60.0f);
    EXPECT_NE(eng::Camera::main(), nullptr);
    EXPECT_EQ(host.world().random().NextU32(), eng::RandomSource(1).NextU32());
}

}  // namespace
}  // namespace apptest
