/*
 * Builds the lobby's advert buttons, the treasure window and the settings panel as UI objects
 * under the lobby canvas, then connects them. One LobbyAds component on the canvas holds
 * references to what the builders make, and its Wire method reads those references, so building
 * has to be finished before wiring. From then on control runs through events: a press shows or
 * hides a panel, and a reward event from the gift or the treasure window ends in PayTickets, which
 * writes to the save. Start decides whether the chest and the gift are offered at all.
 */
#include "game/lobby_ads.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/lobby_pages.h"
#include "game/lobby_scene.h"
#include "game/sound_switches.h"
#include "game/ui_builder.h"
#include "progress/data_manager.h"
#include "publishing/ad_mgr.h"
#include "publishing/banner_ad_btn.h"
#include "publishing/log_off_btn.h"
#include "publishing/loop_banner_btn.h"
#include "publishing/more_btn.h"
#include "publishing/native_ad_btn.h"
#include "publishing/native_ad_toggle.h"
#include "publishing/privacy_btn.h"
#include "publishing/reward_ad_btn.h"
#include "publishing/treasure_wnd.h"
#include "ui/toast.h"
#include "ui/ui_base_sample.h"

namespace capy {
namespace {

using ui::kInk;
using ui::kWhite;

using ui::FromCentre;

// The caption is left empty because the picture alone marks the button; the chest and the gift get
// their words from Caption instead.
eng::Button* IconButton(eng::World& w, eng::GameObject* parent, const char* name, const char* art,
                        glm::vec2 size, glm::vec2 at) {
    eng::Button* b = ui::MakeButton(w, parent, name, art, "", size, at);
    lobby::ClickSound(b);
    return b;
}

// A caption under a lobby icon, dark on a light pill so it reads over the background.
void Caption(eng::World& w, eng::GameObject* icon, const char* text, float below) {
    // The pill is made before the label so that the text draws over it. `below` counts downwards
    // from the icon's centre: with 56, the 34-unit pill covers 39 to 73 units below it,
    // overlapping the foot of the 118-unit chest, which ends at 59.
    ui::Picture(w, icon, "CaptionBg", "", {88.0f, 34.0f}, {0.0f, -below}, {1.0f, 1.0f, 1.0f, 0.75f});
    ui::Label(w, icon, "Caption", text, {88.0f, 34.0f}, {0.0f, -below}, 24, kInk);
}

// A watched video's pay: saved at once (AddTickets commits), then said. Nothing of the lobby is
// needed, so a video that ends after the lobby has gone still pays.
void PayTickets(int tickets, const std::string& text) {
    // Without a save the function logs and returns before the toast, so the player is never told
    // of tickets that were not paid.
    DataManager* data = DataManager::Instance();
    if (!data) {
        eng::Log::Error("[LobbyAds] 没有存档，视频奖励未发放");
        return;
    }
    data->AddTickets(tickets);
    Toast::MakeToast({.text = text, .pos = ToastPos::CENTER});
}

// Fills in `ads.treasure` and `ads.treasureClose` itself but returns the panel for the caller to
// store. All three must be in place before LobbyAds::Wire runs.
UIBaseSample* BuildTreasureWindow(eng::World& w, eng::GameObject* canvas, LobbyAds& ads) {
    UIBaseSample* panel = ui::MakePanel(w, canvas, "TreasureWnd", "幸运宝箱", {600.0f, 660.0f});
    eng::GameObject* card = ui::Card(panel);
    auto* wnd = panel->gameObject()->AddComponent<ORN::ADFrame::TreasureWnd>();

    eng::GameObject* chest = ui::Element(w, card, "Treasure", {600.0f, 560.0f}, {0.0f, -40.0f});
    ui::Picture(w, chest, "Chest", "Lobby/chest", {250.0f, 250.0f}, {0.0f, 120.0f});
    eng::Image* bar = ui::Picture(w, chest, "Slider", "Lobby/bar_back", {400.0f, 40.0f}, {0.0f, -40.0f});
    // The fill grows from the bar's left end: its width is the treasure's progress.
    eng::Image* fill =
        ui::Picture(w, bar->gameObject(), "Fill", "Lobby/bar_fill", {0.0f, 40.0f}, {0.0f, 0.0f});
    auto* fillRect = fill->GetComponent<eng::RectTransform>();
    // Both anchors sit on the middle of the bar's left edge and the pivot on the fill's own left
    // edge, so a change of width moves the right end alone. A width of 200 covers the left half of
    // the 400-unit bar; with a centred pivot it would spread to both sides.
    fillRect->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    fillRect->SetPivot({0.0f, 0.5f});
    fillRect->SetAnchoredPosition({0.0f, 0.0f});
    ui::Label(w, chest, "Tip", "连续点击，装满进度条就能开启宝箱！", {560.0f, 40.0f}, {0.0f, -100.0f}, 26);
    eng::Button* open = ui::MakeButton(w, chest, "Open", "UI/button_orange", "点我开宝箱", {300.0f, 96.0f},
                                       {0.0f, -190.0f}, 38);
    lobby::ClickSound(open);

    // The centre lies 34 units in from the right and top edges of the 600 by 660 panel (300 - 266
    // and 330 - 296). The settings panel keeps the same inset, so a change of panel size has to
    // move this position too.
    eng::Button* close =
        IconButton(w, card, "CloseBtn", "Lobby/icon_close", {72.0f, 72.0f}, {266.0f, 296.0f});
    // Leaving the treasure brings the periodic native advert (its limits apply).
    close->gameObject()->AddComponent<ORN::ADFrame::NativeAdBtn>()->nativeType =
        ORN::ADFrame::NativeType::Other;

    // The window component was added before its parts existed, so it receives them here, once the
    // bar, fill, button and chest group have been made.
    wnd->slider = bar;
    wnd->hander = fill;
    wnd->open = open;
    wnd->treasureGO = chest;
    ads.treasure = wnd;
    ads.treasureClose = close;
    return panel;
}

// Like the treasure window's builder, this returns the panel and stores the other references in
// `ads`. Wire handles the close button; the privacy and log-off buttons get their behaviour from
// the components added to them here.
UIBaseSample* BuildSettingsPanel(eng::World& w, eng::GameObject* canvas, LobbyAds& ads) {
    UIBaseSample* panel = ui::MakePanel(w, canvas, "SettingsPanel", "设置", {560.0f, 700.0f});
    eng::GameObject* card = ui::Card(panel);

    MakeSoundSwitch(w, card, SoundSwitch::Music, {0.0f, 190.0f}, 400.0f);
    MakeSoundSwitch(w, card, SoundSwitch::Sound, {0.0f, 100.0f}, 400.0f);

    // The recommendations switch: switched on, it asks for a native advert.
    ui::Label(w, card, "RecommendLabel", "精选推荐", {240.0f, 60.0f}, {-90.0f, 10.0f}, 36);
    // The "off" picture carries the Toggle, and the "on" picture is its child with the same size
    // and centre. When shown, the child covers the "off" picture exactly, so neither has to be
    // moved or swapped.
    eng::Image* off = ui::Picture(w, card, "RecommendToggle", "Lobby/icon_recommend_off", {88.0f, 88.0f},
                                  {140.0f, 10.0f}, kWhite, true);
    eng::Image* on =
        ui::Picture(w, off->gameObject(), "On", "Lobby/icon_recommend_on", {88.0f, 88.0f}, {0.0f, 0.0f});
    auto* toggle = off->gameObject()->AddComponent<eng::Toggle>();
    toggle->SetGraphic(on);
    off->gameObject()->AddComponent<ORN::ADFrame::NativeAdToggle>()->nativeType =
        ORN::ADFrame::NativeType::Other;

    eng::Button* privacy = ui::MakeButton(w, card, "PrivacyBtn", "UI/button_orange", "隐私政策",
                                          {360.0f, 90.0f}, {0.0f, -100.0f}, 36);
    lobby::ClickSound(privacy);
    privacy->gameObject()->AddComponent<ORN::PrivacyBtn>();
    eng::Button* logOff = ui::MakeButton(w, card, "LogOffBtn", "UI/button_gray", "注销账号", {360.0f, 90.0f},
                                         {0.0f, -215.0f}, 36);
    lobby::ClickSound(logOff);
    logOff->gameObject()->AddComponent<ORN::LogOffBtn>();

    eng::Button* close =
        IconButton(w, card, "CloseBtn", "Lobby/icon_close", {72.0f, 72.0f}, {246.0f, 316.0f});
    ads.settingsClose = close;
    ads.privacyButton = privacy->gameObject();
    ads.logOffButton = logOff->gameObject();
    return panel;
}

}  // namespace

// Adds listeners without removing earlier ones, so a second call would hook up the rewards again
// and one video would pay twice. A reference that is not set is skipped silently.
void LobbyAds::Wire() {
    const auto click = [](const eng::Ref<eng::Button>& b, std::function<void()> fn) {
        if (eng::Button* button = b.get()) button->onClick.AddListener(std::move(fn));
    };
    // The panel reference is copied into the listener and looked up at each press, so a press
    // after the panel has been destroyed does nothing.
    const auto show = [](eng::Ref<UIBaseSample> p) {
        return [p] {
            if (UIBaseSample* panel = p.get()) panel->Show();
        };
    };
    const auto hide = [](eng::Ref<UIBaseSample> p) {
        return [p] {
            if (UIBaseSample* panel = p.get()) panel->Hide();
        };
    };
    click(treasureButton, show(treasurePanel));
    click(treasureClose, hide(treasurePanel));
    click(settingsButton, show(settingsPanel));
    click(settingsClose, hide(settingsPanel));
    if (ORN::ADFrame::RewardAdBtn* gift = welfare.get())
        gift->rewardEvent.AddListener(
            [] { PayTickets(kWelfareTickets, "票券 +" + std::to_string(kWelfareTickets)); });
    if (ORN::ADFrame::TreasureWnd* wnd = treasure.get())
        wnd->rewardEvent.AddListener(
            [] { PayTickets(kTreasureTickets, "宝箱打开啦！票券 +" + std::to_string(kTreasureTickets)); });
}

// The answer is taken once, when the component starts; a later change of the advert rules does not
// bring the two buttons back or hide them.
void LobbyAds::Start() {
    // A chest that cannot be opened, or a gift that pays nothing, is not offered at all.
    const bool treasureAllowed = ORN::ADFrame::ADMgr::Instance()->CanShowTreasure();
    for (const eng::Ref<eng::Button>* b : {&treasureButton, &welfareButton})
        if (eng::Button* button = b->get()) button->gameObject()->SetActive(treasureAllowed);
}

// The scene's start button and collection tab must already be stored in `scene`, because their
// banner components are added here and a missing button is passed over without a message.
LobbyAds* BuildLobbyAds(eng::World& w, eng::GameObject* canvas, LobbyScene& scene) {
    auto* ads = canvas->AddComponent<LobbyAds>();

    // The chest at 78 and the gift at 642 stand 282 units either side of the page's centre line at
    // 360; the two corner buttons below, at 62 and 658, stand 298 either side.
    eng::Button* chest = IconButton(w, canvas, "TreasureBtn", "Lobby/chest", {118.0f, 118.0f},
                                    FromCentre(78.0f, LobbyLayout::kStartY + 8.0f));
    Caption(w, chest->gameObject(), "宝箱", 56.0f);
    eng::Button* gift = IconButton(w, canvas, "WelfareBtn", "Lobby/icon_gift", {100.0f, 100.0f},
                                   FromCentre(642.0f, LobbyLayout::kStartY + 8.0f));
    Caption(w, gift->gameObject(), "福利", 56.0f);
    // The reward component sits on the gift's own object and is kept in `welfare`, since Wire
    // subscribes to its reward event rather than to the button's click.
    ads->welfare = gift->gameObject()->AddComponent<ORN::ADFrame::RewardAdBtn>();

    eng::Button* more = IconButton(w, canvas, "MoreBtn", "Lobby/icon_more", {80.0f, 80.0f},
                                   FromCentre(62.0f, LobbyLayout::kTabsY));
    more->gameObject()->AddComponent<ORN::ADFrame::MoreBtn>();
    eng::Button* settings = IconButton(w, canvas, "SettingsBtn", "Lobby/icon_settings", {80.0f, 80.0f},
                                       FromCentre(658.0f, LobbyLayout::kTabsY));

    if (eng::Button* start = scene.startButton.get())
        start->gameObject()->AddComponent<ORN::ADFrame::LoopBannerBtn>();
    if (eng::Button* tab = scene.collectionTab.get())
        tab->gameObject()->AddComponent<ORN::ADFrame::BannerAdBtn>();

    ads->treasureButton = chest;
    ads->welfareButton = gift;
    ads->moreButton = more;
    ads->settingsButton = settings;
    // The panels come last, so they draw over every lobby button.
    ads->treasurePanel = BuildTreasureWindow(w, canvas, *ads);
    ads->settingsPanel = BuildSettingsPanel(w, canvas, *ads);
    // Wiring comes after both panel builders because they set the close buttons and the treasure
    // window that it reads.
    ads->Wire();
    return ads;
}

}  // namespace capy
