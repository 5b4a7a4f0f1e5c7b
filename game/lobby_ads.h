#pragma once
// The lobby's ad buttons, the treasure window and the settings panel:
//
//   beside the start button   the chest (opens the treasure window) and the welfare gift (a rewarded
//                             video for kWelfareTickets tickets, RewardAdBtn); both only while the
//                             treasure may be shown
//   tab row corners           "more games" (MoreBtn: OPPO builds) and the settings
//   settings panel            the "音乐" and "音效" switches (sound_switches.h), the recommendations
//                             switch (NativeAdToggle), the privacy policy
//                             (PrivacyBtn, message -2) and the account log-off (LogOffBtn: Huawei builds)
//   start button              starts the banner loop (LoopBannerBtn) with the run's first game
//   collection tab            a banner (BannerAdBtn) while the collection is browsed
//   treasure window           the tapping game (TreasureWnd); its watched video opens the chest for
//                             kTreasureTickets tickets; its close button brings a native advert
//
// LobbyAds is the controller: it opens and closes the two panels and pays the two videos.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace eng {
class Button;
class GameObject;
class World;
}  // namespace eng

namespace ORN::ADFrame {
class RewardAdBtn;
class TreasureWnd;
}  // namespace ORN::ADFrame

namespace capy {

class LobbyScene;
class UIBaseSample;

class LobbyAds : public eng::Component {
  public:
    static constexpr int kWelfareTickets = 100;               // what one welfare video pays
    static constexpr int kTreasureTickets = kWelfareTickets;  // what the opened chest pays

    // ---- wired by the builder ----
    eng::Ref<eng::Button> treasureButton, welfareButton, moreButton, settingsButton;
    eng::Ref<ORN::ADFrame::RewardAdBtn> welfare;
    eng::Ref<UIBaseSample> treasurePanel, settingsPanel;
    eng::Ref<ORN::ADFrame::TreasureWnd> treasure;
    eng::Ref<eng::Button> treasureClose, settingsClose;
    eng::Ref<eng::GameObject> privacyButton, logOffButton;

    // Hooks the buttons to the panels and the two videos to their pay. Called once by the builder.
    void Wire();
    // Hides the chest and the gift when the treasure may not be shown.
    void Start() override;
};

// Builds the above into the lobby's canvas; call after the start button and the tabs exist.
LobbyAds* BuildLobbyAds(eng::World& w, eng::GameObject* canvas, LobbyScene& scene);

}  // namespace capy
