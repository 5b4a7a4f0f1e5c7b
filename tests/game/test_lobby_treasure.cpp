// The lobby's treasure window in a headless host, pressed through the pointer path: the taps that
// fill the bar never fall through to the draw button under it, the watched video opens the chest
// and pays (saved at once), and without the ad configuration no advert shows and no video pays.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "game/lobby_ads.h"
#include "game/lobby_scene.h"
#include "game/register_game_scenes.h"
#include "host/game_hooks.h"
#include "progress/card_draw_animation.h"
#include "progress/data_manager.h"
#include "publishing/ad_mgr.h"
#include "publishing/treasure_wnd.h"
#include "tests/game/game_fixture.h"
#include "tests/support/file_probes.h"
#include "ui/toast.h"
#include "ui/ui_base_sample.h"

namespace gametest {
namespace {

class LobbyTreasureTest : public GameTest {
  protected:
    ~LobbyTreasureTest() override {
        host_.reset();
        if (!assetsRoot_.empty()) eng::Resources::SetRoot(assetsRoot_);
    }
    void Open() {
        capy::AppOptions o;
        o.headless = true;
        o.seed = 3;
        o.noRender = true;
        o.scene = capy::kLobbySceneIndex;
        o.store = TempPath("prefs.db");
        host_ = std::make_unique<capy::GameHost>(o, capy::HostMode::Headless, SceneHooks());
        ctx_ = std::make_unique<capy::AutoplayContext>(&host_->ui(), host_->options());
        Tick(5);
        ads = world().FindObjectOfType<capy::LobbyAds>();
        lobby = world().FindObjectOfType<capy::LobbyScene>();
        data = capy::DataManager::Instance();
    }
    // Loads the shipped assets without the ad configuration from now on.
    void WithoutAdConfiguration() {
        assetsRoot_ = eng::Resources::Root();
        const std::filesystem::path dir = TempPath("assets");
        std::filesystem::create_directories(dir);
        for (const auto& entry : std::filesystem::directory_iterator(assetsRoot_))
            if (entry.path().filename() != "广告参数SO.json")
                std::filesystem::create_symlink(entry.path(), dir / entry.path().filename());
        eng::Resources::SetRoot(dir);
    }
    eng::World& world() { return host_->world(); }
    void Tick(int frames = 1) { world().TickFrames(frames); }
    glm::vec2 CentreOf(const eng::Ref<eng::Button>& b) { return ScreenCentre(*b->gameObject()); }
    // A finger's tap: down, held for a frame, up, then `gap` frames before the next.
    void Tap(glm::vec2 at, int gap) {
        ctx_->PointerDown(at);
        Tick();
        ctx_->PointerUp(at);
        Tick(gap);
    }
    // The save as the file holds it now, read with the sqlite3 client.
    std::string StoredGameData() {
        return capytest::Sqlite3Cli(TempPath("prefs.db"), "SELECT value FROM prefs WHERE key='GameData'");
    }

    std::unique_ptr<capy::GameHost> host_;
    std::unique_ptr<capy::AutoplayContext> ctx_;
    capy::LobbyAds* ads = nullptr;
    capy::LobbyScene* lobby = nullptr;
    capy::DataManager* data = nullptr;
    std::filesystem::path assetsRoot_;
};

TEST_F(LobbyTreasureTest, QuickTapsOnTheChestNeverReachTheDrawButtonUnderIt) {
    Open();
    ASSERT_NE(ads, nullptr);
    data->AddTickets(1600);  // 1610: enough for four draws
    ASSERT_TRUE(ads->treasureButton->gameObject()->activeInHierarchy());
    ctx_->Tap(CentreOf(ads->treasureButton));
    Tick(30);  // faded in
    ORN::ADFrame::TreasureWnd* wnd = ads->treasure.get();
    ASSERT_TRUE(wnd->gameObject()->activeInHierarchy());
    const glm::vec2 open = CentreOf(wnd->open);
    // The open button sits over the draw button: what the window leaves behind is what a tap hits.
    ASSERT_EQ(host_->ui().RaycastUi(open), wnd->open->gameObject());

    // Fifteen taps a second, all over before the video's toast has gone.
    for (int i = 0; i < 20; ++i) Tap(open, 3);
    EXPECT_FALSE(wnd->gameObject()->activeSelf()) << "the bar filled and the video began";
    EXPECT_EQ(data->GetTickets(), 1610);
    EXPECT_TRUE(data->GetAllCapybaras().empty());
    EXPECT_FALSE(lobby->cardDraw->isAnimating);

    // The video ends and the chest opens: 100 tickets, said on screen and already in the save.
    for (int i = 0; i < 600 && VideoOnScreen(world()); ++i) Tick();
    EXPECT_EQ(data->GetTickets(), 1610 + capy::LobbyAds::kTreasureTickets);
    EXPECT_NE(StoredGameData().find(R"("ticket":1710)"), std::string::npos) << StoredGameData();
    bool said = false;
    for (const capy::Toast* t : world().FindObjectsOfType<capy::Toast>())
        said = said || t->toastText->text().find("+100") != std::string::npos;
    EXPECT_TRUE(said);
    EXPECT_TRUE(data->GetAllCapybaras().empty());
    EXPECT_FALSE(lobby->cardDraw->isAnimating);

    // With the window and the video gone, the same spot is the draw button again.
    Tap(open, 3);
    EXPECT_TRUE(lobby->cardDraw->isAnimating) << "a tap of its own still draws";
}

TEST_F(LobbyTreasureTest, ABurstOfTapsThatOutlastsTheVideoToastEndsOnNothing) {
    // Six taps a second: the chest fills at about the seventh, and the last taps of the twenty come
    // just after the video's toast has faded.
    Open();
    ASSERT_NE(ads, nullptr);
    data->AddTickets(1600);
    ctx_->Tap(CentreOf(ads->treasureButton));
    Tick(30);
    const glm::vec2 open = CentreOf(ads->treasure->open);
    // The video's toast shows for its 1.5 s and fades over 0.3 s from the tap that closed the window.
    const int toastFrames = static_cast<int>((1.5f + capy::Toast::kFadeSeconds) * 60.0f);
    int frame = 0, closedAt = -1, afterToast = 0;
    for (int i = 0; i < 20; ++i) {
        if (closedAt >= 0 && frame > closedAt + toastFrames) ++afterToast;
        Tap(open, 9);
        frame += 10;
        if (closedAt < 0 && !ads->treasure->gameObject()->activeSelf()) closedAt = frame;
    }
    EXPECT_GE(afterToast, 1) << "the burst must outlast the toast for this case to mean anything";
    EXPECT_EQ(data->GetTickets(), 1610 + capy::LobbyAds::kTreasureTickets);
    EXPECT_TRUE(data->GetAllCapybaras().empty());
    EXPECT_FALSE(lobby->cardDraw->isAnimating);
}

TEST_F(LobbyTreasureTest, APressThatBeganOnTheChestDoesNotDrawWhenReleasedAfterTheWindowWent) {
    Open();
    data->AddTickets(1600);
    ctx_->Tap(CentreOf(ads->treasureButton));
    Tick(30);
    ORN::ADFrame::TreasureWnd* wnd = ads->treasure.get();
    const glm::vec2 open = CentreOf(wnd->open);
    ctx_->PointerDown(open);
    Tick();
    ads->treasurePanel->HideNoDelay();  // closed from elsewhere while the finger is down
    Tick();
    ASSERT_EQ(host_->ui().RaycastUi(open), lobby->drawButton->gameObject());
    ctx_->PointerUp(open);
    Tick(5);
    EXPECT_FALSE(lobby->cardDraw->isAnimating);
    EXPECT_EQ(data->GetTickets(), 1610);
}

TEST_F(LobbyTreasureTest, WithoutTheAdConfigurationNoAdvertShowsAndNoVideoPays) {
    WithoutAdConfiguration();
    eng::LogCapture log;
    Open();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "广告参数SO没找到"));
    EXPECT_EQ(ORN::ADFrame::ADMgr::CurSDK().get(), nullptr) << "no desktop stand-in either";
    EXPECT_FALSE(ads->treasureButton->gameObject()->activeSelf());
    EXPECT_FALSE(ads->welfareButton->gameObject()->activeSelf());
    int paid = 0;
    ORN::ADFrame::ADMgr::Instance()->ShowReward([&] { ++paid; });
    ORN::ADFrame::ADMgr::Instance()->ShowBanner();
    Tick(300);
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(world().FindObjectsOfType<capy::Toast>().empty()) << "no video plays";
    // The lobby's own video buttons ask, and nothing is paid.
    const int tickets = data->GetTickets(), power = data->GetPower();
    ctx_->Tap(CentreOf(lobby->ticketVideoButton));
    ctx_->Tap(CentreOf(lobby->powerVideoButton));
    Tick(300);
    EXPECT_EQ(data->GetTickets(), tickets);
    EXPECT_EQ(data->GetPower(), power);
}

}  // namespace
}  // namespace gametest
