// The puzzle scene in a headless host: what a dealt level shows on screen, and how the panels and
// buttons answer the level's events, pressed through the pointer path.
#include <algorithm>
#include <cstdlib>

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "app/game_hooks.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/autoplay_bot.h"
#include "game/desktop_video_sdk.h"
#include "game/puzzle_scene.h"
#include "progress/data_manager.h"
#include "publishing/ad_mgr.h"
#include "puzzle/brick.h"
#include "puzzle/brick_manager.h"
#include "puzzle/game_center.h"
#include "puzzle/item_brick.h"
#include "tests/game/game_fixture.h"
#include "ui/ui_base_sample.h"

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
    PlayUntil([&] { return center->ticketBuffer >= 3; });  // one triple cleared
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

TEST_F(PuzzleSceneTest, VictoryPaysOnceAndTheNextLevelButtonsDifferOnlyInTheVideo) {
    struct Case {
        const char* button;
        bool video;
    };
    for (const Case c : {Case{"next", false}, Case{"double", true}}) {
        SCOPED_TRACE(c.button);
        Open(Options(1, 7));
        WaitForDeal();
        PlayUntil([&] { return scene->result() != "running"; });
        ASSERT_EQ(scene->result(), "victory");
        EXPECT_TRUE(scene->victoryPanel->IsShowing());
        EXPECT_EQ(Tickets(), 810);
        EXPECT_EQ(center->ticketText_win->text(), "800");
        EXPECT_EQ(capy::DataManager::Instance()->GetCurrentLevel(), 2);
        auto* sdk = static_cast<capy::DesktopVideoSDK*>(ORN::ADFrame::ADMgr::CurSDK.get());
        ASSERT_NE(sdk, nullptr);

        Tick(30);
        Press(std::string(c.button) == "next" ? scene->nextLevelButton : scene->doubleButton);
        Tick();
        EXPECT_EQ(scene->result(), "running");
        EXPECT_EQ(scene->levelPlayed(), 2);
        EXPECT_FALSE(scene->victoryPanel->IsShowing());
        EXPECT_EQ(sdk->playing(), c.video);
        Tick(120);
        EXPECT_EQ(Tickets(), c.video ? 1610 : 810);
        EXPECT_EQ(ORN::ADFrame::ADMgr::CurSDK.get(), sdk);  // the plain button gives the adapter back
        host_.reset();
    }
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

}  // namespace
}  // namespace gametest
