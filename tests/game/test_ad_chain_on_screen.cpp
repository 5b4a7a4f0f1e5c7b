// The desktop ad chain on screen, in a headless host on the Huawei channel: the pause button's native
// comes back from the simulated store as a card with a close button, a banner as a strip at the
// bottom, each drawn with its unit id. With CAPY_SHOTS_DIR set, the two frames are also written there.

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/platform_bridge.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/puzzle_scene.h"
#include "host/game_hooks.h"
#include "publishing/ad_mgr.h"
#include "publishing/desktop/store_simulator.h"
#include "publishing/desktop/store_simulator_view.h"
#include "publishing/platform_message.h"
#include "puzzle/brick_manager.h"
#include "tests/game/game_fixture.h"
#include "tests/game/png_shot.h"

namespace gametest {
namespace {

// True when the pixel is the colour within a few steps.
::testing::AssertionResult Is(SDL_Color c, int r, int g, int b) {
    if (std::abs(c.r - r) <= 3 && std::abs(c.g - g) <= 3 && std::abs(c.b - b) <= 3)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

class AdChainOnScreen : public GameTest {
  protected:
    std::string Capture(const std::string& name, bool keep = true) {
        return GameTest::Capture(*host_, name, keep);
    }

    std::unique_ptr<capy::GameHost> host_;
};

TEST_F(AdChainOnScreen, ThePauseNativeShowsAsACardAndABannerAsAStripEachWithItsUnitId) {
    capy::AppOptions o = Options(1, 5, 1, false);
    o.noRender = false;
    o.channel = ORN::PlatformMessage::PLATFORM_HUAWEI;
    o.screenshot = TempPath("unused.png");
    host_ = std::make_unique<capy::GameHost>(o, capy::HostMode::Headless, SceneHooks());
    ASSERT_TRUE(host_->drawsPixels());
    eng::World& w = host_->world();
    capy::AutoplayContext ctx(&host_->ui(), host_->options());
    auto* scene = w.FindObjectOfType<capy::PuzzleScene>();
    ASSERT_NE(scene, nullptr);
    for (int i = 0; i < 1200 && scene->brickManager->IsDealing(); ++i) w.TickFrames(1);
    w.TickFrames(30);
    auto store = std::dynamic_pointer_cast<eng::StoreSimulator>(eng::PlatformBridge::Of(w).activity());
    auto* view = w.FindObjectOfType<eng::StoreSimulatorView>(true);
    ASSERT_TRUE(store && view);
    const size_t before = store->received().size();
    Shot plain(Capture("before.png", false));
    ASSERT_NE(plain.s, nullptr);

    // The pause button: the level pauses and its native goes to the store, which shows a card.
    ctx.Tap(ScreenCentre(*scene->pauseButton->gameObject()));
    w.TickFrames(3);
    ASSERT_GT(store->received().size(), before);
    EXPECT_EQ(store->received().back().msgId, 304);
    ASSERT_TRUE(store->card());
    EXPECT_EQ(store->card()->unitId, "huawei-interstitial-304");
    EXPECT_NE(view->cardText->text().find("huawei-interstitial-304"), std::string::npos);
    {
        Shot shot(Capture("native-card.png"));
        ASSERT_NE(shot.s, nullptr);
        EXPECT_TRUE(Is(shot.At(360, 640 + 80), 140, 184, 219)) << "the card's picture in the middle";
        EXPECT_TRUE(Is(shot.At(360 - 270, 640 - 300), 247, 247, 242)) << "the card itself";
        // Outside the card the game shows through the dimmed backdrop (the exact blend is the
        // engine suite's to check; here the pause panel fades in underneath as well).
        for (const auto& [x, y] : {std::pair{20, 640}, std::pair{700, 1200}}) {
            const SDL_Color was = plain.At(x, y), now = shot.At(x, y);
            EXPECT_LT(now.g, was.g * 0.6) << x << "," << y;
            EXPECT_GT(now.g, 0) << x << "," << y;
        }
    }

    // Its close button, pressed through the pointer path like any other.
    ctx.Tap(ScreenCentre(*view->closeButton->gameObject()));
    w.TickFrames(2);
    EXPECT_FALSE(store->card());
    EXPECT_FALSE(view->card->activeSelf());

    // A banner, as the ad buttons ask for one: the strip at the bottom with its unit id.
    ORN::ADFrame::ADMgr::Instance()->ShowBanner();
    w.TickFrames(2);
    EXPECT_EQ(store->received().back().msgId, 303);
    EXPECT_NE(view->bannerText->text().find("huawei-banner-303"), std::string::npos);
    {
        Shot shot(Capture("banner-strip.png"));
        ASSERT_NE(shot.s, nullptr);
        // The strip colour (0.16, 0.20, 0.28 at 0.96 over the game) along the bottom edge.
        for (int x : {5, 200, 715}) {
            const SDL_Color c = shot.At(x, 4);
            EXPECT_LT(c.r, 60) << x;
            EXPECT_LT(c.b, 90) << x;
            EXPECT_GT(c.b, c.r) << x;
        }
        EXPECT_TRUE(Is(shot.At(70, 60), 140, 184, 219)) << "the strip's picture";
        EXPECT_FALSE(Is(shot.At(360, 200), 41, 51, 71)) << "above the strip the game shows";
    }
}

}  // namespace
}  // namespace gametest
