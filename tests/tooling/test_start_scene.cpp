// The game as it starts, in a headless host: the start scene's pages in order on a fresh store, the
// next start without the consent page, declining, every store channel passed by the bot through the
// pointer path (a failed Huawei log-in included), each store's branding on screen, and the lobby's
// ad buttons: the treasure window, the welfare video, the settings with privacy and log-off, and
// the banner loop of the first game. With CAPY_SHOTS_DIR set, each page is also written there.
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform_bridge.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/lobby_ads.h"
#include "game/lobby_scene.h"
#include "game/register_game_scenes.h"
#include "host/game_hooks.h"
#include "progress/data_manager.h"
#include "publishing/desktop/store_simulator.h"
#include "publishing/game_entry.h"
#include "publishing/platform_message.h"
#include "publishing/treasure_wnd.h"
#include "publishing/ui_component.h"
#include "tests/game/game_fixture.h"
#include "tests/game/png_shot.h"
#include "tooling/autoplay_bot.h"
#include "tooling/installed_game_hooks.h"
#include "tooling/start_bot.h"
#include "ui/ui_base_sample.h"

namespace gametest {
namespace {

int Saturation(SDL_Color c) {
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}

class StartSceneTest : public GameTest {
  protected:
    static capy::AppOptions StartOptions(int channel = 0, bool autoplay = true, bool render = false) {
        capy::AppOptions o;
        o.headless = true;
        o.autoplay = autoplay;
        o.seed = 3;
        o.frames = 2400;
        o.noRender = !render;
        o.channel = channel;
        return o;
    }
    void Open(capy::AppOptions o) {
        if (o.store.empty()) o.store = TempPath("prefs.db");
        host_.reset();
        host_ = std::make_unique<capy::GameHost>(o, capy::HostMode::Headless, capy::InstalledGameHooks());
        ctx_ = std::make_unique<capy::AutoplayContext>(&host_->ui(), host_->options());
        frame_ = 0;
    }
    eng::World& world() { return host_->world(); }
    // One frame as the headless runner runs it: the bot's turn (with --autoplay), then the tick.
    void Frame() {
        ctx_->SetFrame(frame_++);
        if (host_->options().autoplay) host_->hooks().Autoplay(world(), *ctx_);
        world().Tick(1.0f / 60.0f);
    }
    // Frames until `done` holds, at most `limit`; false when it never did.
    bool FramesUntil(const std::function<bool()>& done, int limit = 1800) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    std::string Page() { return capy::StartBot::PageName(ORN::GameEntry::UI().get()); }
    bool InLobby() { return world().activeSceneIndex() == capy::kLobbySceneIndex && Page() == "none"; }
    void Press(const eng::GameObject* o) {
        ASSERT_NE(o, nullptr);
        ctx_->Tap(capy::AutoplayBot::ScreenCentre(*o));
        Frame();
    }
    std::shared_ptr<eng::StoreSimulator> Store() {
        return std::dynamic_pointer_cast<eng::StoreSimulator>(eng::PlatformBridge::Of(world()).activity());
    }
    std::string Capture(const std::string& name) { return GameTest::Capture(*host_, name); }

    std::unique_ptr<capy::GameHost> host_;
    std::unique_ptr<capy::AutoplayContext> ctx_;
    int frame_ = 0;
};

TEST_F(StartSceneTest, AFreshStartGoesFromAdviceToConsentToTheLobbyAndTheNextStartDoesNotAsk) {
    Open(StartOptions(0, true, true));
    ASSERT_TRUE(host_->drawsPixels());
    EXPECT_EQ(world().activeSceneIndex(), capy::kStartSceneIndex);
    std::vector<std::string> pages;
    const auto seen = [&] {
        if (pages.empty() || pages.back() != Page()) pages.push_back(Page());
    };
    for (int i = 0; i < 60; ++i) Frame(), seen();
    Capture("advice.png");
    ASSERT_TRUE(FramesUntil([&] { return seen(), Page() == "consent"; }));
    Frame();
    Capture("consent.png");
    EXPECT_FALSE(ORN::UIComponent::HasConsent());
    ASSERT_TRUE(FramesUntil([&] { return seen(), Page() == "loading"; }));
    Capture("loading.png");
    ASSERT_TRUE(FramesUntil([&] { return seen(), InLobby(); }));
    for (int i = 0; i < 20; ++i) Frame();
    Capture("lobby.png");
    EXPECT_EQ(pages, (std::vector<std::string>{"advice", "consent", "loading", "none"}));
    EXPECT_TRUE(ORN::UIComponent::HasConsent());
    EXPECT_EQ(capy::DataManager::Instance()->GetPower(), 5);

    // The next start on the same store: the advice, then straight on.
    const std::string store = host_->options().store;
    capy::AppOptions next = StartOptions(0, false);
    next.store = store;
    Open(next);
    pages.clear();
    ASSERT_TRUE(FramesUntil([&] { return seen(), InLobby(); }, 400));
    EXPECT_EQ(pages, (std::vector<std::string>{"advice", "loading", "none"}));
    EXPECT_GE(frame_, 180) << "the advice stays its three seconds";
}

TEST_F(StartSceneTest, DecliningQuitsTheRunAndTheNextStartAsksAgain) {
    Open(StartOptions(0, false));
    ASSERT_TRUE(FramesUntil([&] { return Page() == "consent"; }));
    for (int i = 0; i < 10; ++i) Frame();  // the page fades in before it takes presses
    Press(ORN::GameEntry::UI()->btn_no->gameObject());
    EXPECT_TRUE(world().quitRequested());
    EXPECT_EQ(host_->hooks().Report(world()).result, capy::RunResult::Quit);
    EXPECT_TRUE(host_->Shutdown());

    capy::AppOptions next = StartOptions(0, false);
    next.store = TempPath("prefs.db");
    Open(next);
    EXPECT_TRUE(FramesUntil([&] { return Page() == "consent"; }));
}

TEST_F(StartSceneTest, TheBotPassesEveryChannelsPagesThroughThePointerPathToTheLobby) {
    const std::string failingLogin = TempPath("huawei.json");
    std::ofstream(failingLogin) << R"({"answers": {"307": [0, 0, 1]}})";
    // No store and a public server type: nothing to start, so on as a build without a store.
    const std::string publicServer = TempPath("public.json");
    std::ofstream(publicServer) << R"({"mServertype": "public_server"})";
    // A company name just under the script's limit makes platform information the game cannot read.
    const std::string hugeCompany = TempPath("company.json");
    std::ofstream(hugeCompany) << R"({"mCompany": ")" << std::string((1 << 20) - 40, 'x') << R"("})";
    ASSERT_LT(std::filesystem::file_size(hugeCompany), size_t{1} << 20);
    struct Case {
        int channel;
        std::string script;
        int presses;  // agree, and each retry of the log-in
    };
    const Case cases[] = {{0, "", 1},          {1, "", 1},         {2, "", 1},           {3, "", 1},
                          {4, "", 1},          {5, "", 1},         {3, failingLogin, 3}, {0, publicServer, 1},
                          {0, hugeCompany, 1}, {3, hugeCompany, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        SCOPED_TRACE(c.script);
        capy::AppOptions o = StartOptions(c.channel);
        o.store = TempPath("channel" + std::to_string(c.channel) + "-" +
                           std::filesystem::path(c.script).stem().string() + ".db");
        o.storeScript = c.script;
        const capy::HeadlessResult r = capy::RunHeadless(o, capy::InstalledGameHooks());
        EXPECT_EQ(r.summary["result"], "done") << r.summary.dump();
        EXPECT_EQ(r.summary["scene"], capy::kLobbySceneIndex);
        // The lobby's bot makes one press (the draw button, which only opens its notice with 10 tickets).
        EXPECT_EQ(r.summary["taps"], c.presses + 1);
    }
}

TEST_F(StartSceneTest, EachStoreShowsItsBrandingOnTheAdvicePage) {
    const char* names[] = {"", "oppo", "vivo", "huawei", "ohayoo", "xiaomi"};
    const std::string failingLogin = TempPath("huawei.json");
    std::ofstream(failingLogin) << R"({"answers": {"307": 0}})";
    for (int channel = 0; channel <= 5; ++channel) {
        SCOPED_TRACE(channel);
        capy::AppOptions o = StartOptions(channel, true, true);
        o.store = TempPath("brand" + std::to_string(channel) + ".db");
        if (channel == ORN::PlatformMessage::PLATFORM_HUAWEI) o.storeScript = failingLogin;
        Open(o);
        for (int i = 0; i < 30; ++i) Frame();
        ASSERT_EQ(Page(), "advice");
        // The branding badge sits under the advice: the store's colour, or the calm page without one.
        const std::string name =
            channel == 0 ? "advice-no-store.png" : std::string("branding-") + names[channel] + ".png";
        Shot shot(Capture(name));
        ASSERT_NE(shot.s, nullptr);
        const SDL_Color badge = shot.At(225, 330);
        if (channel == 0)
            EXPECT_LT(Saturation(badge), 40);
        else
            EXPECT_GT(Saturation(badge), 80);
        if (channel == ORN::PlatformMessage::PLATFORM_HUAWEI) {
            // The bot agrees; the store refuses the log-in, and its retry page comes up.
            ASSERT_TRUE(FramesUntil([&] { return Page() == "hwlogin"; }));
            Frame();
            Capture("huawei-login-retry.png");
        }
    }
}

TEST_F(StartSceneTest, AStoreCompanyNameOfThousandsOfLinesIsCutAndDrawnWithinBounds) {
    const std::string script = TempPath("lines.json");
    std::string company;
    for (int i = 0; i < 2000; ++i) company += "卡皮巴拉\\n";
    std::ofstream(script) << R"({"mCompany": ")" << company << R"("})";
    capy::AppOptions o = StartOptions(ORN::PlatformMessage::PLATFORM_HUAWEI, true, true);
    o.storeScript = script;
    eng::LogCapture log;
    Open(o);
    ASSERT_TRUE(FramesUntil([&] { return Page() == "consent"; }));
    Frame();
    EXPECT_LE(ORN::PlatformMessage::mCompany().size(), ORN::PlatformMessage::kMaxInfoTextBytes);
    EXPECT_TRUE(log.Contains("mCompany"));
    // The store's protocol names the company; its picture stays within the texture limit.
    eng::GameObject* protocol = ORN::GameEntry::UI()->rt_content->gameObject()->Find("huaweipro");
    ASSERT_NE(protocol, nullptr);
    eng::Text* text = protocol->GetComponent<eng::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->text().find("卡皮巴拉\n卡皮巴拉"), std::string::npos);
    ASSERT_TRUE(text->texture());
    EXPECT_LE(text->texture()->height(), eng::Text::kMaxPictureSide);
    EXPECT_LE(text->texture()->width(), eng::Text::kMaxPictureSide);
    Capture("huge-company.png");
    EXPECT_TRUE(FramesUntil([&] { return InLobby(); }));
}

class LobbyAdsTest : public StartSceneTest {
  protected:
    void OpenLobby(int channel, bool render = false) {
        capy::AppOptions o = StartOptions(channel, false, render);
        o.scene = capy::kLobbySceneIndex;
        Open(o);
        for (int i = 0; i < 5; ++i) Frame();
        ads = world().FindObjectOfType<capy::LobbyAds>();
        ASSERT_NE(ads, nullptr);
    }
    capy::LobbyAds* ads = nullptr;
    eng::LogCapture log;
};

TEST_F(LobbyAdsTest, TheChestOpensTheTreasureWindowWhoseFullBarAsksForAVideoAndCloses) {
    OpenLobby(0, true);
    Capture("lobby-ad-buttons.png");
    Press(ads->treasureButton->gameObject());
    for (int i = 0; i < 20; ++i) Frame();
    ORN::ADFrame::TreasureWnd* wnd = ads->treasure.get();
    ASSERT_TRUE(wnd && wnd->gameObject()->activeInHierarchy());
    EXPECT_FLOAT_EQ(wnd->maxWidth, 280.0f);  // 70 % of the 400-wide bar
    int taps = 0;
    float before = wnd->fillWidth();
    while (wnd->gameObject()->activeSelf() && taps < 20) {
        Press(wnd->open->gameObject());
        ++taps;
        if (wnd->gameObject()->activeSelf()) {
            const float added = wnd->fillWidth() - before;
            EXPECT_GE(added, 40.0f - 0.2f);  // a tap's 40..59, less a frame's drain
            EXPECT_LE(added, 59.0f);
            if (taps == 3) Capture("treasure-window.png");
        }
        for (int i = 0; i < 5; ++i) Frame();
        before = wnd->fillWidth();
    }
    EXPECT_FALSE(wnd->gameObject()->activeSelf());
    EXPECT_GE(taps, 6);  // five or more to fill 280, then the one that finds it full
    EXPECT_LE(taps, 9);
    EXPECT_EQ(log.Count("激励视频"), 1);
    // Shown again from the lobby once the video is over (it takes the presses till then), the chest
    // starts over from an empty bar.
    EXPECT_TRUE(FramesUntil([&] { return !VideoOnScreen(world()); }));
    Press(ads->treasureButton->gameObject());
    EXPECT_TRUE(wnd->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(wnd->fillWidth(), 0.0f);
}

TEST_F(LobbyAdsTest, TheWelfareGiftPaysItsTicketsAfterTheVideoWhateverScreenIsUpThen) {
    OpenLobby(0);
    capy::DataManager* data = capy::DataManager::Instance();
    const int tickets = data->GetTickets();
    Press(ads->welfareButton->gameObject());
    EXPECT_EQ(data->GetTickets(), tickets) << "the desktop video takes 1.5 s";
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_EQ(data->GetTickets(), tickets + capy::LobbyAds::kWelfareTickets);

    // A video watched to its end pays when the lobby has gone meanwhile (here: the music stage opened).
    for (int i = 0; i < 60; ++i) Frame();
    Press(ads->welfareButton->gameObject());
    world().LoadScene(2);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_EQ(world().FindObjectOfType<capy::LobbyAds>(), nullptr);
    EXPECT_EQ(data->GetTickets(), tickets + 2 * capy::LobbyAds::kWelfareTickets);
}

TEST_F(LobbyAdsTest, TheSettingsOfferLogOffOnHuaweiOnlyAndPrivacyOpensThePolicy) {
    for (const int channel : {3, 1}) {
        SCOPED_TRACE(channel);
        OpenLobby(channel, channel == 3);
        Press(ads->settingsButton->gameObject());
        for (int i = 0; i < 20; ++i) Frame();
        ASSERT_TRUE(ads->settingsPanel->IsShowing());
        EXPECT_EQ(ads->logOffButton->activeInHierarchy(), channel == 3);
        if (channel == 3) Capture("settings-huawei.png");
        Press(ads->privacyButton.get());
        auto store = Store();
        ASSERT_TRUE(store);
        ASSERT_FALSE(store->received().empty());
        EXPECT_EQ(store->received().back().msgId, -2);
        Press(ads->settingsClose->gameObject());
        EXPECT_FALSE(ads->settingsPanel->IsShowing());
    }
}

TEST_F(LobbyAdsTest, TheFirstGameOfTheRunStartsTheBannerLoop) {
    OpenLobby(3);
    auto store = Store();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->banner());
    auto* lobby = world().FindObjectOfType<capy::LobbyScene>();
    ASSERT_NE(lobby, nullptr);
    Press(lobby->startButton->gameObject());
    for (int i = 0; i < 5; ++i) Frame();
    ASSERT_TRUE(store->banner());
    EXPECT_EQ(store->banner()->msgId, 303);
    // And again every 30 seconds, in the puzzle as well.
    const uint64_t first = store->banner()->serial;
    for (int i = 0; i < 31 * 60; ++i) Frame();
    EXPECT_EQ(world().activeSceneIndex(), capy::kPuzzleSceneIndex);
    ASSERT_TRUE(store->banner());
    EXPECT_GT(store->banner()->serial, first);
}

}  // namespace
}  // namespace gametest
