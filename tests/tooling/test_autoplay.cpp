// The bot through the host's headless runner: it clears level 1, a run over levels 1 to 10 reports
// each result, and progress survives from one run to the next in the same store file.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/storage/key_value_store.h"
#include "host/game_hooks.h"
#include "puzzle/puzzle_templates.h"
#include "tests/game/game_fixture.h"
#include "tooling/installed_game_hooks.h"

namespace gametest {
namespace {

class Autoplay : public GameTest {};

TEST_F(Autoplay, TheBotClearsLevelOneThroughThePointerPath) {
    const capy::HeadlessResult r = capy::RunHeadless(Options(1, 7), capy::InstalledGameHooks());
    const auto& s = r.summary;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(s["result"], "victory") << s.dump();
    EXPECT_EQ(s["level"], 1);
    // Nine tiles, every one tapped through the pointer; a result well before the clock runs out.
    EXPECT_GE(s["taps"].get<int>(), 9);
    EXPECT_LT(s["frames"].get<int>(), 3600);
    // 10 to start with, and 800 for a win with more than half the time left.
    EXPECT_EQ(s["tickets"], 810);
    EXPECT_GT(s["time_left"].get<double>(), 300.0);
}

TEST_F(Autoplay, ARunOverLevelsOneToTenReportsEachResult) {
    // A lost level ends at the latest with the clock (600 s) and its defeat panel, so 40000 frames
    // (667 s) always reach a result.
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const capy::HeadlessResult r =
            capy::RunHeadless(Options(level, 1, 40000), capy::InstalledGameHooks());
        const auto& s = r.summary;
        std::printf("level %2d: %-8s taps %3d, %5d frames, %6.1f s left, %4d tickets\n", level,
                    s["result"].get<std::string>().c_str(), s["taps"].get<int>(), s["frames"].get<int>(),
                    s["time_left"].get<double>(), s["tickets"].get<int>());
        EXPECT_EQ(s["level"], level);
        EXPECT_TRUE(s["result"] == "victory" || s["result"] == "defeat") << s.dump();
        if (level == 1) {
            EXPECT_EQ(s["result"], "victory");
        }
        // Tickets: a win pays 800/600/400, a loss one per cleared tile, over the 10 a player starts with.
        if (s["result"] == "victory") {
            EXPECT_GE(s["tickets"].get<int>(), 410);
        }
    }
}

TEST_F(Autoplay, LevelAndTicketsSurviveBetweenRunsOnTheSameStore) {
    const std::string store = TempPath("prefs.db");
    capy::AppOptions first = Options(1, 7);
    first.store = store;
    const capy::HeadlessResult won = capy::RunHeadless(first, capy::InstalledGameHooks());
    ASSERT_EQ(won.summary["result"], "victory");
    ASSERT_TRUE(won.summary["store_saved"].get<bool>());

    // No --level: the saved level (the one after the win) is played, with the tickets won.
    capy::AppOptions second = Options(1, 7, 30, false);
    second.levelGiven = false;
    second.store = store;
    const capy::HeadlessResult next = capy::RunHeadless(second, capy::InstalledGameHooks());
    EXPECT_EQ(next.summary["level"], 2);
    EXPECT_EQ(next.summary["tickets"], 810);
    EXPECT_EQ(next.summary["result"], "running");

    // --level given replaces the saved level.
    capy::AppOptions third = Options(4, 7, 30, false);
    third.store = store;
    EXPECT_EQ(capy::RunHeadless(third, capy::InstalledGameHooks()).summary["level"], 4);
}

// The saved level is held to the levels shipped: a --level past the last stores the last one, and a
// save holding a level past the last (another build's, a damaged one) is put back to it on start,
// its text kept aside.
TEST_F(Autoplay, TheSavedLevelIsHeldToTheLevelsShipped) {
    const std::string store = TempPath("prefs.db");
    const auto storedLevel = [&store](const char* key = "GameData") {
        eng::KeyValueStore s(store);
        return nlohmann::json::parse(s.GetString(key, "{}")).value("currentLevel", -1);
    };
    capy::AppOptions past = Options(9999, 7, 5, false);
    past.store = store;
    const int last = capy::RunHeadless(past, capy::InstalledGameHooks()).summary["level"];
    EXPECT_EQ(last, capy::ShippedLevelCount());
    ASSERT_GT(last, 1);
    EXPECT_EQ(storedLevel(), last);

    {
        eng::KeyValueStore s(store);
        s.SetString("GameData", R"({"power":5,"ticket":10,"currentLevel":500,"capybaras":[]})");
        ASSERT_TRUE(s.Save());
    }
    capy::AppOptions saved = Options(1, 7, 5, false);
    saved.levelGiven = false;
    saved.store = store;
    EXPECT_EQ(capy::RunHeadless(saved, capy::InstalledGameHooks()).summary["level"], last);
    EXPECT_EQ(storedLevel(), last);
    EXPECT_EQ(storedLevel("GameData.setaside-1"), 500);
}

}  // namespace
}  // namespace gametest
