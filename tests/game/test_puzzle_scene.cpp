// The puzzle scene in a headless host: what a dealt level shows on screen, and how the panels and
// buttons answer the level's events, pressed through the pointer path.
#include <algorithm>
#include <cstdlib>
#include <functional>

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "app/game_hooks.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/autoplay_bot.h"
#include "game/platform/desktop/desktop_video_sdk.h"
#include "game/puzzle_scene.h"
#include "game/register_game_scenes.h"
#include "progress/data_manager.h"
#include "publishing/ad_mgr.h"
#include "puzzle/brick.h"
#include "puzzle/brick_config.h"
#include "puzzle/brick_manager.h"
#include "puzzle/game_center.h"
#include "puzzle/item_brick.h"
#include "tests/game/game_fixture.h"
#include "ui/ui_base_sample.h"
#include "ui/ui_layout.h"

namespace gametest {
namespace {

class PuzzleSceneTest : public GameTest {
  protected:
    void Open(capy::AppOptions o) {
        host_ = std::make_unique<capy::GameHost>(o, capy::HostMode::Headless, capy::InstalledGameHooks());
        ctx_ = std::make_unique<capy::AutoplayContext>(&host_->ui(), host_->options());
        scene = host_->world().FindObjectOfType<capy::PuzzleScene>();
        ASSERT_NE(scene, nullptr);
        board = scene->brickManager.get();
        center = scene->gameCenter.get();
    }
    eng::World& world() { return host_->world(); }
    void Tick(int frames = 1) { world().TickFrames(frames); }
    // Frames until the deal is over and the tiles have settled a little.
    void WaitForDeal() {
        for (int i = 0; i < 1200 && board->IsDealing(); ++i) Tick();
        Tick(60);
    }
    void Press(const eng::Ref<eng::Button>& b) {
        ASSERT_TRUE(b);
        ctx_->Tap(capy::AutoplayBot::ScreenCentre(*b->gameObject()));
        Tick();
    }
    // Lets the bot play until `done` holds (or `frames` pass).
    template <class Pred>
    void PlayUntil(Pred done, int frames = 6000) {
        for (int i = 0; i < frames && !done(); ++i) {
            bot_.Step(world(), *ctx_);
            Tick();
        }
    }
    int Tickets() const { return capy::DataManager::Instance()->GetTickets(); }
    // Frames until no video plays and its toast has gone: it takes the presses till then.
    void WaitForVideoGone() {
        for (int i = 0; i < 600 && VideoOnScreen(world()); ++i) Tick();
    }
    // Plays level 1 with seed 7 to its victory: 800 tickets on top of a new player's 10.
    void WinLevelOne() {
        Open(Options(1, 7));
        WaitForDeal();
        PlayUntil([&] { return scene->result() != "running"; });
        ASSERT_EQ(scene->result(), "victory");
        ASSERT_TRUE(scene->victoryPanel->IsShowing());
        ASSERT_EQ(Tickets(), 810);
        ASSERT_EQ(center->ticketText_win->text(), "800");
        ASSERT_EQ(capy::DataManager::Instance()->GetCurrentLevel(), 2);
    }
    // The logical bar as type codes, "." for an empty slot.
    std::string BarCodes() const {
        std::string s;
        for (const capy::BrickRef& b : board->currentState->Bricks()) s += b ? b->index : ".";
        return s;
    }
    // Taps the first tile the pointer can reach, through the pointer path.
    void TapATile() {
        glm::vec2 at;
        for (capy::Brick* b : board->GetAllActiveBricks()) {
            if (capy::AutoplayBot::Reachable(world(), *b, at)) {
                ctx_->Tap(at);
                Tick();
                return;
            }
        }
        FAIL() << "no tile can be reached";
    }

    std::unique_ptr<capy::GameHost> host_;
    std::unique_ptr<capy::AutoplayContext> ctx_;
    capy::AutoplayBot bot_;
    capy::PuzzleScene* scene = nullptr;
    capy::BrickManager* board = nullptr;
    capy::GameCenter* center = nullptr;
};

// ---- the screenshot of a dealt level ----

struct Pixels {
    SDL_Surface* s = nullptr;
    explicit Pixels(const std::string& file) {
        if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
            s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Pixels() { SDL_FreeSurface(s); }
    // The pixel at a screen point (y up).
    SDL_Color At(float x, float y) const {
        const int px = std::clamp(static_cast<int>(x), 0, s->w - 1);
        const int py = std::clamp(s->h - 1 - static_cast<int>(y), 0, s->h - 1);
        const auto* p = static_cast<const uint8_t*>(s->pixels) + py * s->pitch + px * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

int Distance(SDL_Color a, SDL_Color b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

TEST_F(PuzzleSceneTest, AScreenshotOfADealtLevelShowsTilesSlotBarAndClock) {
    capy::AppOptions o = Options(3, 5, 1, false);
    o.noRender = false;
    o.screenshot = TempPath("dealt.png");
    Open(o);
    ASSERT_TRUE(host_->drawsPixels());
    WaitForDeal();
    ASSERT_TRUE(host_->render().Screenshot(o.screenshot));
    Pixels shot(o.screenshot);
    ASSERT_NE(shot.s, nullptr);
    ASSERT_EQ(shot.s->w, 720);
    ASSERT_EQ(shot.s->h, 1280);

    // Tile faces: where a face-up tile's top is the first thing under the pointer, the screen shows
    // the middle of its face picture.
    int checked = 0, matching = 0;
    for (capy::Brick* b : board->GetAllActiveBricks()) {
        glm::vec2 at;
        auto face = b->FaceSprite();
        if (!face || b->transform().up().y < 0.95f || !capy::AutoplayBot::Reachable(world(), *b, at))
            continue;
        // One screen pixel spans about four of the picture's, and the point is projected: any
        // picture pixel near the middle will do.
        const SDL_Color seen = shot.At(at.x, at.y);
        bool match = false;
        for (int dy = -12; dy <= 12 && !match; dy += 2)
            for (int dx = -12; dx <= 12 && !match; dx += 2) {
                uint8_t rgba[4];
                face->texture->GetPixel(face->x + face->w / 2 + dx, face->y + face->h / 2 + dy, rgba);
                match = Distance(seen, {rgba[0], rgba[1], rgba[2], 255}) <= 30;
            }
        ++checked;
        matching += match ? 1 : 0;
    }
    EXPECT_GE(checked, 5);
    EXPECT_GE(matching * 10, checked * 7) << matching << " of " << checked;

    // The slot bar: open frames in their cream fill, the locked slots 6 and 7 in their own look.
    const eng::Camera* cam = eng::Camera::main();
    ASSERT_NE(cam, nullptr);
    const SDL_Color frameFill{0xFF, 0xF3, 0xDD, 255};
    for (int i = 0; i < capy::kSlotCount; ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        const glm::vec3 s = cam->WorldToScreenPoint(board->eliminatePositions[i]->transform().position());
        EXPECT_NEAR(s.y, capy::PuzzleLayout::kSlotBarY, 2.0f);
        const int d = Distance(shot.At(s.x, s.y), frameFill);
        if (i < 6) {
            EXPECT_LE(d, 24);
        } else {
            EXPECT_GT(d, 24);
        }
    }

    // The clock: its white digits stand out on the top bar, where an empty stretch of bar has none.
    const auto bright = [&](const eng::UiRect& r) {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                const SDL_Color c = shot.At(static_cast<float>(x), static_cast<float>(y));
                n += (c.r > 225 && c.g > 225 && c.b > 225) ? 1 : 0;
            }
        return n;
    };
    const eng::UiRect clock = center->timerText->GetComponent<eng::RectTransform>()->screenRect();
    EXPECT_EQ(center->timerText->text(), "09:5" + center->timerText->text().substr(4));
    const eng::UiRect empty{165.0f, clock.y, 55.0f, clock.height};
    EXPECT_GT(bright(clock), 300);
    EXPECT_LT(bright(empty), 10);
}

TEST_F(PuzzleSceneTest, TilesStillToBeDealtAreNotCountedAsClearedNorPaidForADefeat) {
    Open(Options(30, 3, 3600, false));  // 240 tiles: the deal outlasts the count's 4 s delay
    Tick(300);                          // 5 s, no taps
    const int total = board->GetTotalBricksCount();
    ASSERT_GT(total, 100);
    ASSERT_TRUE(board->IsDealing()) << "the case needs a deal still running";
    ASSERT_GT(board->UndealtBricksCount(), 0);
    EXPECT_EQ(center->brickCountText->text(), "0/" + std::to_string(total));
    EXPECT_EQ(center->ticketText->text(), "0");
    EXPECT_EQ(center->ticketBuffer, 0);

    // Beside the count, a tile that has been ticked off: the number is of tiles, not of tickets won.
    eng::GameObject* icon = world().FindObject("ClearedIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetComponent<eng::Image>()->sprite(), capy::ui::Art("Icons/tiles"));
    EXPECT_NE(capy::ui::Art("Icons/tiles"), nullptr);

    // Time out in the middle of the deal: the defeat pays for nothing cleared.
    const int before = Tickets();
    center->currentTime = 0.5f;
    Tick(60);
    ASSERT_EQ(scene->result(), "defeat");
    EXPECT_EQ(Tickets(), before);
}

// ---- panels and buttons ----

TEST_F(PuzzleSceneTest, PauseAndResumeThroughTheButtons) {
    Open(Options(1));
    WaitForDeal();
    ASSERT_TRUE(center->IsGameRunning());
    Press(scene->pauseButton);
    EXPECT_TRUE(scene->pausePanel->IsShowing());
    EXPECT_FALSE(center->IsGameRunning());
    const float frozen = center->GetCurrentTime();
    Tick(60);
    EXPECT_EQ(center->GetCurrentTime(), frozen);
    Tick(30);  // the panel's fade-in
    Press(scene->resumeButton);
    EXPECT_TRUE(center->IsGameRunning());
    EXPECT_FALSE(scene->pausePanel->IsShowing());
    Tick(60);
    EXPECT_LT(center->GetCurrentTime(), frozen);
}

TEST_F(PuzzleSceneTest, TimeOutEndsTheLevelWithTheDefeatPanelAndPaysTheClearedTiles) {
    Open(Options(1));
    WaitForDeal();
    PlayUntil([&] { return center->ticketBuffer >= 3; });          // one triple cleared
    for (int i = 0; i < 600 && board->SlotBarBusy(); ++i) Tick();  // whatever else was planned lands
    const int cleared = center->ticketBuffer;
    ASSERT_GE(cleared, 3);
    const int before = Tickets();
    center->currentTime = 0.5f;
    Tick(60);
    EXPECT_EQ(scene->result(), "defeat");
    EXPECT_FALSE(center->IsGameRunning());
    EXPECT_TRUE(scene->defeatPanel->IsShowing());
    EXPECT_EQ(scene->defeatTitle->text(), "时间到！");
    EXPECT_EQ(Tickets(), before + cleared);
    EXPECT_FALSE(scene->star1->activeSelf());

    // Restart from the defeat panel: one power, a fresh clock, the panel gone, the stars back.
    const int power = capy::DataManager::Instance()->GetPower();
    Tick(30);
    Press(scene->defeatRestartButton);
    Tick();
    EXPECT_EQ(capy::DataManager::Instance()->GetPower(), power - 1);
    EXPECT_EQ(scene->result(), "running");
    EXPECT_FALSE(scene->defeatPanel->IsShowing());
    EXPECT_GT(center->GetCurrentTime(), 599.0f);
    EXPECT_TRUE(scene->star1->activeSelf());
    EXPECT_EQ(Tickets(), before + cleared);  // paid once
}

TEST_F(PuzzleSceneTest, TheNextLevelButtonGoesOnAtOnceWithoutAVideo) {
    WinLevelOne();
    if (HasFatalFailure()) return;
    auto* sdk = static_cast<capy::DesktopVideoSDK*>(ORN::ADFrame::ADMgr::CurSDK.get());
    ASSERT_NE(sdk, nullptr);
    Tick(30);
    // The bot may have asked for a slot video just before the win; the next level must start none.
    WaitForVideoGone();
    Press(scene->nextLevelButton);
    Tick();
    EXPECT_EQ(scene->result(), "running");
    EXPECT_EQ(scene->levelPlayed(), 2);
    EXPECT_FALSE(scene->victoryPanel->IsShowing());
    EXPECT_FALSE(sdk->playing());
    Tick(120);
    EXPECT_EQ(Tickets(), 810) << "paid once";
}

// The doubled reward is seen: the panel stays while the video plays, then shows 1600 for a while,
// and only then does the next level deal.
TEST_F(PuzzleSceneTest, TheDoublingVideoShowsTheDoubledRewardBeforeTheNextLevel) {
    WinLevelOne();
    if (HasFatalFailure()) return;
    auto* sdk = static_cast<capy::DesktopVideoSDK*>(ORN::ADFrame::ADMgr::CurSDK.get());
    ASSERT_NE(sdk, nullptr);
    Tick(30);
    WaitForVideoGone();  // a slot video the bot asked for just before the win
    Press(scene->doubleButton);
    EXPECT_TRUE(sdk->playing());
    EXPECT_FALSE(scene->doubleButton->interactable()) << "one video per victory";
    Tick(static_cast<int>(capy::DesktopVideoSDK::kVideoSeconds * 60) + 2);
    EXPECT_FALSE(sdk->playing());
    EXPECT_EQ(Tickets(), 1610);
    EXPECT_EQ(center->ticketText_win->text(), "1600");
    EXPECT_TRUE(scene->victoryPanel->IsShowing()) << "the doubled reward is on screen";
    EXPECT_EQ(scene->result(), "victory");

    Tick(static_cast<int>(capy::PuzzleScene::kDoubledShowSeconds * 60) + 2);
    EXPECT_EQ(scene->result(), "running");
    EXPECT_EQ(scene->levelPlayed(), 2);
    EXPECT_FALSE(scene->victoryPanel->IsShowing());
    EXPECT_TRUE(board->IsDealing());
    EXPECT_EQ(Tickets(), 1610) << "paid twice, no more";
}

// A result panel fades in; the run report says so until it has, so a headless run's last frame shows it.
TEST_F(PuzzleSceneTest, AResultCountsAsShownOnceItsPanelHasFadedIn) {
    Open(Options(1, 7));
    EXPECT_FALSE(capy::PuzzleRunReport(world()).settling) << "nothing to show while the level runs";
    WaitForDeal();
    PlayUntil([&] { return scene->result() != "running"; });
    ASSERT_EQ(scene->result(), "victory");
    EXPECT_TRUE(capy::PuzzleRunReport(world()).settling);
    Tick(30);
    EXPECT_TRUE(scene->ResultShown());
    EXPECT_FALSE(capy::PuzzleRunReport(world()).settling);
}

TEST_F(PuzzleSceneTest, LosingFocusPausesTheLevelUntilThePlayerResumes) {
    Open(Options(1));
    WaitForDeal();
    world().SendApplicationPause(true);
    Tick();
    EXPECT_TRUE(scene->pausePanel->IsShowing());
    EXPECT_FALSE(center->IsGameRunning());
    const float frozen = center->GetCurrentTime();
    world().SendApplicationPause(false);  // back in front: still paused, the panel waits
    Tick(60);
    EXPECT_TRUE(scene->pausePanel->IsShowing());
    EXPECT_EQ(center->GetCurrentTime(), frozen);
    Press(scene->resumeButton);
    Tick(60);
    EXPECT_LT(center->GetCurrentTime(), frozen);
}

// An open tool offer holds the level: the clock stands still and a press aimed at a tile does not
// take it (the offer opens by itself when a pickup falls while a tile stands in the bar).
TEST_F(PuzzleSceneTest, AnOpenOfferHoldsTheClockAndKeepsPressesOffTheBoard) {
    Open(Options(3));
    WaitForDeal();
    TapATile();
    Tick(30);
    ASSERT_NE(board->DropItemBrick(), nullptr);
    Tick();
    ASSERT_TRUE(scene->toolOfferPanel->IsShowing());
    const float held = center->GetCurrentTime();
    const std::string bar = BarCodes();
    glm::vec2 at{360.0f, 800.0f};  // over the board
    for (capy::Brick* b : board->GetAllActiveBricks())
        if (b->isClickable && capy::AutoplayBot::Reachable(world(), *b, at)) break;
    ctx_->Tap(at);
    Tick(60);
    EXPECT_EQ(center->GetCurrentTime(), held);
    EXPECT_EQ(BarCodes(), bar) << "the press did not reach the board";
    Press(scene->toolDeclineButton);
    Tick(60);
    EXPECT_LT(center->GetCurrentTime(), held);
}

// The lobby button of the pause, victory and defeat panels opens scene 1; nothing is paid for the
// level left, nothing is written, and the saved level, tickets and power stay.
TEST_F(PuzzleSceneTest, TheLobbyButtonLeavesForSceneOneWithoutPayingOrLosingProgress) {
    struct Case {
        const char* panel;
        std::function<void()> bringUp;
        eng::Ref<eng::Button> capy::PuzzleScene::*button;
    };
    const Case cases[] = {
        {"pause", [&] { Press(scene->pauseButton); }, &capy::PuzzleScene::pauseLobbyButton},
        {"victory", [&] { PlayUntil([&] { return scene->result() != "running"; }); },
         &capy::PuzzleScene::victoryLobbyButton},
        {"defeat", [&] { center->currentTime = 0.2f; }, &capy::PuzzleScene::defeatLobbyButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        Open(Options(1, 7));
        world().RegisterScene(capy::kLobbySceneIndex, "Game",
                              [](eng::World& w) { w.CreateObject("LobbyStandIn"); });
        WaitForDeal();
        c.bringUp();
        Tick(40);  // the panel has faded in
        WaitForVideoGone();
        auto* data = capy::DataManager::Instance();
        const int tickets = data->GetTickets(), level = data->GetCurrentLevel(), power = data->GetPower();
        eng::LogCapture leaving;
        Press(scene->*c.button);
        Tick();
        EXPECT_EQ(world().activeSceneIndex(), capy::kLobbySceneIndex);
        EXPECT_NE(world().FindObject("LobbyStandIn"), nullptr);
        EXPECT_EQ(world().FindObjectOfType<capy::PuzzleScene>(), nullptr);
        Tick(120);
        EXPECT_EQ(data->GetTickets(), tickets) << "leaving pays nothing";
        EXPECT_EQ(data->GetCurrentLevel(), level);
        EXPECT_EQ(data->GetPower(), power);
        EXPECT_EQ(leaving.Count("[DataManager] 数据保存成功"), 0) << "everything was saved when it changed";
        host_.reset();
    }
}

// A level that cannot be dealt is an error on screen and in the report: nothing runs or pays.
TEST_F(PuzzleSceneTest, ALevelThatCannotBeDealtShowsItsErrorAndPaysNothing) {
    Open(Options(1));
    board->brickConfigs[0] = capy::BrickConfig::Unreadable("Levels/level_01");
    const int tickets = Tickets();
    Tick(300);
    EXPECT_EQ(scene->result(), "error");
    EXPECT_TRUE(scene->errorPanel->IsShowing());
    EXPECT_FALSE(center->IsGameRunning());
    EXPECT_EQ(Tickets(), tickets);
    EXPECT_EQ(capy::DataManager::Instance()->GetCurrentLevel(), 1);
    const capy::RunReport r = capy::PuzzleRunReport(world());
    EXPECT_EQ(r.result, "error");
    EXPECT_NE(r.extra["error"].get<std::string>().find("Levels/level_01"), std::string::npos);
}

TEST_F(PuzzleSceneTest, ADeclinedToolOfferIsNotOpenedAgainAtOnce) {
    Open(Options(3));
    WaitForDeal();
    TapATile();
    Tick(30);
    ASSERT_LT(board->GetAvailablePositionsCount(), 6) << "a tile stands in the bar";
    capy::ItemBrick* pickup = board->DropItemBrick();
    ASSERT_NE(pickup, nullptr);
    Tick();
    ASSERT_TRUE(scene->toolOfferPanel->IsShowing());
    Tick(30);
    Press(scene->toolDeclineButton);
    Tick(2);
    EXPECT_FALSE(scene->toolOfferPanel->IsShowing());
    // The declined pickup went and a new one lies on the board, to be tapped when wanted.
    const auto pickups = world().FindObjectsOfType<capy::ItemBrick>();
    ASSERT_EQ(pickups.size(), 1u);
    EXPECT_NE(pickups[0], pickup);
}

// After the doubling video the panel shows the doubled sum for a while before the next level; a
// press of "返回大厅" meanwhile is the player's last word: the lobby opens, and no level is dealt or
// stored behind it.
TEST_F(PuzzleSceneTest, TheLobbyButtonAfterTheDoublingVideoWinsOverTheNextLevel) {
    WinLevelOne();
    if (HasFatalFailure()) return;
    Tick(30);
    WaitForVideoGone();
    Press(scene->doubleButton);
    WaitForVideoGone();
    ASSERT_EQ(Tickets(), 1610);
    ASSERT_EQ(scene->result(), "victory") << "still showing the doubled reward";
    Press(scene->victoryLobbyButton);
    Tick(static_cast<int>(capy::PuzzleScene::kDoubledShowSeconds * 60) + 30);
    EXPECT_EQ(world().activeSceneIndex(), capy::kLobbySceneIndex);
    EXPECT_EQ(world().FindObjectOfType<capy::PuzzleScene>(), nullptr);
    EXPECT_EQ(capy::DataManager::Instance()->GetCurrentLevel(), 2);
    EXPECT_EQ(Tickets(), 1610);
}

}  // namespace
}  // namespace gametest
