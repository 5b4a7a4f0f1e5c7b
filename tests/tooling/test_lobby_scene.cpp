// The lobby scene in a headless host, pressed through the pointer path: which scene a run opens on,
// the bot's draw and the run report, the start button and its loading view, the power video, the
// music-set buttons, and what the collection shows on screen.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/lobby_scene.h"
#include "game/puzzle_scene.h"
#include "game/register_game_scenes.h"
#include "host/game_hooks.h"
#include "host/headless_runner.h"
#include "progress/capybara_ui.h"
#include "progress/card_draw_animation.h"
#include "progress/data_manager.h"
#include "progress/main_ui.h"
#include "tests/game/game_fixture.h"
#include "tests/support/file_probes.h"
#include "tooling/autoplay_bot.h"
#include "tooling/installed_game_hooks.h"
#include "tooling/lobby_bot.h"
#include "tooling/solver_bot.h"
#include "ui/hud_mgr.h"
#include "ui/scene_trigger.h"
#include "ui/ui_base_sample.h"
#include "ui/ui_swipe.h"

namespace gametest {
namespace {

// The base options that the tests adjust: a lobby run on a fixed seed with drawing off. The 1200
// frames are 20 s at 60 frames a second.
capy::AppOptions LobbyOptions(bool autoplay = false) {
    capy::AppOptions o;
    o.headless = true;
    o.autoplay = autoplay;
    o.seed = 3;
    o.frames = 1200;
    o.noRender = true;
    o.scene = capy::kLobbySceneIndex;
    return o;
}

// Runs the sqlite3 client on `db` and answers its standard output.

class LobbySceneTest : public GameTest {
  protected:
    // Starts a host and then the tap context, which points into that host's UI and options. The
    // scene objects are looked up after one frame; a test that opens on another scene must not
    // count on `lobby`.
    void Open(const capy::AppOptions& o) {
        host_ = std::make_unique<capy::GameHost>(o, capy::HostMode::Headless, capy::InstalledGameHooks());
        ctx_ = std::make_unique<capy::AutoplayContext>(&host_->ui(), host_->options());
        Tick();
        lobby = world().FindObjectOfType<capy::LobbyScene>();
        data = capy::DataManager::Instance();
    }
    eng::World& world() { return host_->world(); }
    void Tick(int frames = 1) { world().TickFrames(frames); }
    // Taps the middle of the button on screen instead of calling its handler, then runs one frame
    // so the tap can take effect. The ASSERT leaves this helper alone: after a missing button the
    // calling test still goes on.
    void Press(const eng::Ref<eng::Button>& b) {
        ASSERT_TRUE(b);
        ctx_->Tap(capy::AutoplayBot::ScreenCentre(*b->gameObject()));
        Tick();
    }
    // Unscaled seconds until scene `n` is active (at most 10 s).
    double SecondsUntilScene(int n) {
        // A scene that is never reached just ends the loop after 600 frames, so the callers check
        // activeSceneIndex() themselves afterwards.
        const double start = world().time().unscaledTime;
        for (int i = 0; i < 600 && world().activeSceneIndex() != n; ++i) Tick();
        return world().time().unscaledTime - start;
    }

    // Declared before ctx_, so it is destroyed after it: the context holds pointers into the host.
    std::unique_ptr<capy::GameHost> host_;
    std::unique_ptr<capy::AutoplayContext> ctx_;
    // Borrowed, not owned: Open() sets both pointers anew, and they must not be used once the host
    // is reset.
    capy::LobbyScene* lobby = nullptr;
    capy::DataManager* data = nullptr;
};

TEST_F(LobbySceneTest, RunsOpenOnTheStartScreensUnlessAskedForAnotherScene) {
    struct Case {
        const char* name;
        // Keeps "no --scene" apart from "--scene 0", though both are expected to open the start
        // scene.
        std::optional<int> scene;
        bool level;
        int expect;
    };
    // A given scene wins over a given level: --level 3 alone opens the puzzle, but with --scene 1
    // it opens the lobby.
    const Case cases[] = {
        {"nothing given", std::nullopt, false, capy::kStartSceneIndex},
        {"--level 3", std::nullopt, true, capy::kPuzzleSceneIndex},
        {"--scene 0", 0, false, capy::kStartSceneIndex},
        {"--scene 1", 1, false, capy::kLobbySceneIndex},
        {"--scene 1 --level 3", 1, true, capy::kLobbySceneIndex},
        {"--scene 3", 3, false, capy::kPuzzleSceneIndex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        capy::AppOptions o = LobbyOptions();
        o.scene = c.scene;
        o.level = 3;
        o.levelGiven = c.level;
        Open(o);
        Tick();
        EXPECT_EQ(world().activeSceneIndex(), c.expect);
        // o.level is 3 in every case, so the saved level is compared only where levelGiven is set.
        // That includes the lobby case, where the level is stored although no puzzle opens.
        if (c.level) {
            EXPECT_EQ(data->GetCurrentLevel(), 3);
        }
        // Ends this host before the next Open(). Assigning over it would build the new host while
        // the old one was still alive.
        host_.reset();
    }
}

TEST_F(LobbySceneTest, TheBotDrawsThroughThePointerAndShowsTheNewCapybaraInTheCollection) {
    Open(LobbyOptions(true));
    ASSERT_NE(lobby, nullptr);
    // A new player has 10 tickets, so this makes 800; one draw costs 400 and leaves the 400
    // expected below.
    data->AddTickets(790);  // 800
    capy::LobbyBot bot;
    // The bot acts first and the frame then runs on its input. The limit of 1200 frames keeps a
    // stuck bot from hanging the test; the ASSERT after the loop reports it.
    for (int i = 0; i < 1200 && !bot.done(); ++i) {
        bot.Step(world(), *ctx_);
        Tick();
    }
    ASSERT_TRUE(bot.done());
    const capy::CardDrawAnimation* draw = lobby->cardDraw.get();
    const std::string id = draw->drawnCapybaraId;
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(data->GetTickets(), 400);
    EXPECT_EQ(data->GetAllCapybaras(), std::vector<std::string>{id});
    EXPECT_TRUE(lobby->collection->GetCapybaraItem(id)->displayObject->activeSelf());
    EXPECT_FALSE(lobby->showingDrawPage()) << "the bot swiped over to the collection";
    // Turning to the collection moves the page container left by one page, hence the negative
    // offset.
    EXPECT_EQ(lobby->pages->transform().localPosition().x, -capy::UISwipe::kPageOffset);
    EXPECT_EQ(lobby->collectionCount->text(), "已收集 1/12");
    // rfind with position 0 tests for a prefix; the rest of the label depends on which capybara
    // was drawn.
    EXPECT_EQ(lobby->rewardName->text().rfind("获得 ", 0), 0u) << lobby->rewardName->text();

    const capy::RunReport r = bot.Report(world());
    EXPECT_EQ(r.result, capy::RunResult::Done);
    EXPECT_EQ(r.tickets, 400);
    // Still the starting power: a draw costs tickets, not power.
    EXPECT_EQ(r.extra["power"], 5);
    EXPECT_EQ(r.extra["capybaras"], 1);
    EXPECT_EQ(r.extra["drawn"], id);
}

TEST_F(LobbySceneTest, AHeadlessRunDrawsWithEnoughTicketsAndOnlyShowsTheNoticeWithout) {
    const std::string store = TempPath("prefs.db");
    {
        capy::AppOptions o = LobbyOptions();
        o.store = store;
        Open(o);
        data->AddTickets(390);  // 400: exactly one draw
        // Shut down and released before RunHeadless opens the same store, so the bot's run starts
        // from the 400 tickets saved here.
        ASSERT_TRUE(host_->Shutdown());
        host_.reset();
    }
    capy::AppOptions o = LobbyOptions(true);
    o.store = store;
    const nlohmann::ordered_json first = capy::RunHeadless(o, capy::InstalledGameHooks()).summary;
    EXPECT_EQ(first["result"], "done");
    EXPECT_EQ(first["scene"], 1);
    EXPECT_EQ(first["tickets"], 0);
    EXPECT_EQ(first["power"], 5);
    EXPECT_EQ(first["capybaras"], 1);
    ASSERT_TRUE(first["drawn"].is_string()) << first.dump();
    const std::string id = first["drawn"];
    // What the game wrote, read back with the sqlite3 client.
    const std::string stored = capytest::Sqlite3Cli(store, "SELECT value FROM prefs WHERE key='GameData'");
    // A plain text search, so it relies on the JSON being stored without spaces after its colons.
    EXPECT_NE(stored.find(R"("ticket":0)"), std::string::npos) << stored;
    // With both brackets in the pattern, the list must hold exactly this one id.
    EXPECT_NE(stored.find(R"("capybaras":[")" + id + R"("])"), std::string::npos) << stored;

    // No tickets left: the notice, nothing spent, nothing drawn.
    const nlohmann::ordered_json second = capy::RunHeadless(o, capy::InstalledGameHooks()).summary;
    EXPECT_EQ(second["result"], "done");
    EXPECT_EQ(second["tickets"], 0);
    EXPECT_EQ(second["capybaras"], 1);
    // The key is present but null, whereas a run that drew holds the id as a string.
    EXPECT_TRUE(second["drawn"].is_null());
}

TEST_F(LobbySceneTest, StartSpendsOnePowerAndTheLobbyStaysASecondPastNinetyPercent) {
    Open(LobbyOptions());
    const capy::SceneTrigger* trigger = lobby->sceneTrigger.get();
    Tick(10);
    Press(lobby->startButton);
    // The power is taken at the press, before the loading has finished.
    EXPECT_EQ(data->GetPower(), 4);
    ASSERT_TRUE(trigger->loading());
    EXPECT_TRUE(trigger->loadingView->activeInHierarchy());
    // The load reaches 90 % within two frames; the lobby then stays one more second.
    const double took = SecondsUntilScene(capy::kPuzzleSceneIndex);
    EXPECT_EQ(world().activeSceneIndex(), capy::kPuzzleSceneIndex);
    // The time is counted from after the frame that Press() ran. The upper bound allows five
    // frames beyond the second, about 1.083 s, for the load itself and for rounding to whole
    // frames.
    EXPECT_GE(took, 1.0);
    EXPECT_LE(took, 1.0 + 5.0 / 60.0);
    Tick();
    // From here on `lobby` and `trigger` belong to the scene that was left, so the test reads only
    // the world and the save data.
    EXPECT_NE(world().FindObjectOfType<capy::PuzzleScene>(), nullptr);
    EXPECT_EQ(data->GetPower(), 4) << "the puzzle's own start costs nothing more";
}

// A new player's whole round: the lobby's start button (power 5 -> 4), level 1 won by the solver
// through the pointer path, the victory panel's lobby button, and the lobby showing the 800 tickets
// won on top of the first 10, as the save file holds them.
TEST_F(LobbySceneTest, ARoundFromTheLobbyThroughAWonLevelComesBackWithItsTicketsSaved) {
    // A store file of its own lets the end of the test read the save from outside the game.
    const std::string store = TempPath("prefs.db");
    capy::AppOptions o = LobbyOptions();
    o.store = store;
    o.seed = 7;
    Open(o);
    Tick(10);
    ASSERT_EQ(data->GetTickets(), 10);
    Press(lobby->startButton);
    EXPECT_EQ(data->GetPower(), 4);
    SecondsUntilScene(capy::kPuzzleSceneIndex);
    ASSERT_EQ(world().activeSceneIndex(), capy::kPuzzleSceneIndex);
    Tick();
    capy::PuzzleScene* scene = world().FindObjectOfType<capy::PuzzleScene>();
    ASSERT_NE(scene, nullptr);

    capy::SolverBot solver(capy::SolverMode::Free);
    // At most 7200 frames, 120 s of play at 60 frames a second. A defeat or a round still running
    // at the limit both fail the ASSERT that follows.
    for (int i = 0; i < 60 * 120 && scene->result() == capy::RunResult::Running; ++i) {
        solver.Step(world(), *ctx_);
        Tick();
    }
    ASSERT_EQ(scene->result(), capy::RunResult::Victory);
    Tick(40);  // the panel has faded in
    ASSERT_TRUE(scene->victoryPanel->IsShowing());
    Press(scene->victoryLobbyButton);
    SecondsUntilScene(capy::kLobbySceneIndex);
    ASSERT_EQ(world().activeSceneIndex(), capy::kLobbySceneIndex);
    Tick(10);

    EXPECT_EQ(data->GetTickets(), 810);
    EXPECT_EQ(data->GetPower(), 4);
    // Looked up afresh, because `lobby` still points to the scene instance from before the round.
    const capy::MainUI* mainUi = world().FindObjectOfType<capy::MainUI>();
    ASSERT_NE(mainUi, nullptr);
    ASSERT_TRUE(mainUi->ticketText);
    EXPECT_EQ(mainUi->ticketText->text(), "810");
    // The file is read after the shutdown has succeeded and the host is gone, so the query sees
    // what was finally saved.
    ASSERT_TRUE(host_->Shutdown());
    host_.reset();
    const std::string stored = capytest::Sqlite3Cli(store, "SELECT value FROM prefs WHERE key='GameData'");
    EXPECT_NE(stored.find(R"("ticket":810)"), std::string::npos) << stored;
    EXPECT_NE(stored.find(R"("power":4)"), std::string::npos) << stored;
    // Winning level 1 moves the saved level on to 2.
    EXPECT_NE(stored.find(R"("currentLevel":2)"), std::string::npos) << stored;
}

TEST_F(LobbySceneTest, WithoutPowerAWatchedVideoStartsTheGameOnFourPower) {
    Open(LobbyOptions());
    Tick(10);
    // Uses up the 5 power a new player has, so the start button finds 0 and must offer the video.
    ASSERT_TRUE(data->ConsumePower(5));
    Press(lobby->startButton);
    capy::HUDWnd* dialog = capy::HUDMgr::PromptWndDict()["提示"].get();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->gameObject()->activeInHierarchy());
    EXPECT_EQ(dialog->contentText->text(), "体力不足");
    Tick(30);  // the window's fade-in
    Press(dialog->confirmBtn);
    // Just one frame has run since the confirm button was tapped, so neither the scene change nor
    // its loading may have begun.
    EXPECT_EQ(world().activeSceneIndex(), capy::kLobbySceneIndex) << "not before the video has played";
    EXPECT_FALSE(lobby->sceneTrigger->loading());
    // The result is dropped because the length of the video does not matter here, but video and
    // loading together must fit in the helper's 10 s.
    SecondsUntilScene(capy::kPuzzleSceneIndex);
    EXPECT_EQ(world().activeSceneIndex(), capy::kPuzzleSceneIndex);
    // Power was 0 and a start costs one, so ending on 4 means the video brought 5.
    EXPECT_EQ(data->GetPower(), 4);
}

TEST_F(LobbySceneTest, TheTopBarsCountersFitTheirLabelsHoweverLargeTheyGrow) {
    Open(LobbyOptions());
    capy::MainUI* main = world().FindObjectOfType<capy::MainUI>();
    ASSERT_NE(main, nullptr);
    // Read before any large count is shown, so that the end of the test can tell whether the
    // labels return to this size.
    const int authored = main->ticketText->fontSize();
    const auto width = [](eng::Text* t) {
        return t->gameObject()->GetComponent<eng::RectTransform>()->sizeDelta().x;
    };
    struct Case {
        int count;
        const char* shown;
    };
    // Counts are cut, not rounded: 12,345 is 1.2345万 and shows 1.2万, and 999,999 shows 99.9万
    // instead of 100万. From 100万 on the decimal is dropped, and 亿 takes over at a hundred million,
    // so INT_MAX shows as 21.4亿.
    const Case cases[] = {{9'999, "9999"},        {12'345, "1.2万"},    {123'456, "12.3万"},
                          {999'999, "99.9万"},    {1'000'000, "100万"}, {99'999'999, "9999万"},
                          {123'456'789, "1.2亿"}, {INT_MAX, "21.4亿"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Calls the handlers directly, so the labels change while the saved counts stay as they
        // were.
        main->OnTicketChanged(c.count);
        main->OnPowerChanged(c.count);
        for (eng::Text* label : {main->ticketText.get(), main->powerText.get()}) {
            EXPECT_EQ(label->text(), c.shown);
            // Compares the space the text asks for at its present font size with the width of its
            // box.
            EXPECT_LE(label->preferredSize().x, width(label)) << label->gameObject()->name;
        }
    }
    // Nor do the labels themselves reach under the icons and buttons beside them.
    const char* row[] = {"PowerIcon",  "PowerText",  "PowerVideoBtn",
                         "TicketIcon", "TicketText", "TicketVideoBtn"};
    // Walks the five neighbouring pairs from left to right; `i + 1` keeps the last name from being
    // paired with nothing.
    for (size_t i = 0; i + 1 < std::size(row); ++i) {
        SCOPED_TRACE(row[i]);
        const auto rectOf = [&](const char* name) {
            eng::GameObject* o = world().FindObject(name);
            EXPECT_NE(o, nullptr) << name;
            // EXPECT_NE does not stop the test, so a missing object answers an empty rectangle
            // instead of being dereferenced.
            return o ? o->GetComponent<eng::RectTransform>()->screenRect() : eng::UiRect{};
        };
        // The right edge of one element may touch the left edge of the next, but not pass it.
        EXPECT_LE(rectOf(row[i]).max().x, rectOf(row[i + 1]).min().x) << row[i + 1];
    }
    // A count that fits again is drawn at the label's own size.
    main->OnTicketChanged(120);
    main->OnPowerChanged(3);
    // Shrinking must not stick. Both labels are held to the size read from the ticket label, so
    // the two have to be authored alike.
    EXPECT_EQ(main->ticketText->fontSize(), authored);
    EXPECT_EQ(main->powerText->fontSize(), authored);
    // Through the save data, as a reward reaches the lobby.
    data->AddTickets(20'000 - data->GetTickets());
    // The direct handler calls left the save at 10 tickets, so 19,990 were added to reach 20,000.
    // A whole multiple shows no ".0".
    EXPECT_EQ(main->ticketText->text(), "2万");
}

TEST_F(LobbySceneTest, AMusicSetButtonStoresTheChosenSet) {
    Open(LobbyOptions());
    Tick(10);
    // An ASSERT, since the next line indexes the list.
    ASSERT_EQ(lobby->musicButtons.size(), 3u);
    Press(lobby->musicButtons[1]);
    // The stored value is the button's index; the default of -1 would show that nothing was
    // written.
    EXPECT_EQ(host_->store().GetInt("SelectedVersion", -1), 1);
    // Whether the music stage exists depends on the build, so both outcomes are accepted and each
    // is checked in its own way.
    if (lobby->sceneTrigger->loading()) {
        EXPECT_GE(SecondsUntilScene(2), 1.0);
        EXPECT_EQ(world().activeSceneIndex(), 2);
    } else {
        // No music stage in this build: the lobby stays usable, without a loading view in the way.
        Tick(120);
        EXPECT_EQ(world().activeSceneIndex(), capy::kLobbySceneIndex);
        EXPECT_FALSE(lobby->sceneTrigger->loadingView->activeInHierarchy());
        // Proves the lobby still takes input: a loading view left on top, or a trigger stuck in
        // loading, would break this start.
        Press(lobby->startButton);
        EXPECT_TRUE(lobby->sceneTrigger->loading());
    }
}

// The pixel at a screen point (y up) of a 720 x 1280 screenshot.
SDL_Color PixelAt(SDL_Surface* s, float x, float y) {
    // Clamped, so a point on or past the border reads the nearest edge pixel instead of memory
    // outside the surface.
    const int px = std::clamp(static_cast<int>(x), 0, s->w - 1);
    // Surface rows count from the top, so y is flipped: in a picture 1280 high, y = 0 reads row
    // 1279.
    const int py = std::clamp(s->h - 1 - static_cast<int>(y), 0, s->h - 1);
    // Rows are `pitch` bytes apart, which may be more than the width times 4. The 4 bytes per
    // pixel hold only for a 32-bit surface, which the caller provides by converting.
    const auto* p = static_cast<const uint8_t*>(s->pixels) + py * s->pitch + px * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST_F(LobbySceneTest, TheCollectionShowsOwnedFiguresAndSilhouettesOfTheRest) {
    capy::AppOptions o = LobbyOptions();
    // LobbyOptions turns drawing off, but this test needs real pixels for its screenshot.
    o.noRender = false;
    o.screenshot = TempPath("collection.png");
    Open(o);
    ASSERT_TRUE(host_->drawsPixels());
    // Owning just the first capybara puts an owned and a missing one side by side for the
    // comparison.
    data->UnlockCapybara("capy_01");
    lobby->pages->TurnToRight();
    Tick(60);
    ASSERT_TRUE(host_->render().Screenshot(o.screenshot));
    SDL_Surface* loaded = IMG_Load(o.screenshot.c_str());
    ASSERT_NE(loaded, nullptr);
    // RGBA32 fixes the byte order as r, g, b, a on any platform, which is what PixelAt reads. The
    // conversion returns a new surface, so the loaded one is freed separately.
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(shot, nullptr);
    // The lower body of the first two portraits (cells 150 wide from x = 135, first row at y = 875).
    auto distanceToShadow = [shot](float x) {
        // The sample height is 875 + 14 - 40 = 849, which PixelAt turns into row 430 of the 1280.
        const SDL_Color c = PixelAt(shot, x, 875.0f + 14.0f - 40.0f);
        // The largest difference over the three channels from the silhouette colour 4A4E69; 0
        // means an exact match.
        return std::max({std::abs(c.r - 0x4A), std::abs(c.g - 0x4E), std::abs(c.b - 0x69)});
    };
    EXPECT_GT(distanceToShadow(135.0f), 60) << "capy_01 is owned: its figure shows";
    // The second cell starts at 135 + 150 = 285. The limits 12 and 60 lie far apart, so slight
    // blending passes while a half-tinted figure fails one of the checks.
    EXPECT_LT(distanceToShadow(285.0f), 12) << "capy_02 is not: its silhouette shows";
    // Reached even when a colour is wrong, since the two checks above are EXPECTs.
    SDL_FreeSurface(shot);
}

}  // namespace
}  // namespace gametest
