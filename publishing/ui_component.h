#pragma once
// UIComponent: the start screen of store builds, on the "Canvas" child of the GameEntry object.
// GameEntry calls OnShow once the platform information is read. The screen shows the notices (the
// advice page with the age badge and the rights-holder lines), asks for consent on the protocol page
// when none is stored, and then runs the store's initialisation chain by channel:
//
//   ad initialisation -> (OPPO, vivo: splash) game centre -> (Huawei: log-in, then splash) -> gameIn
//
// gameIn opens scene 1 through the SceneComponent, behind the advice page, which doubles as the
// loading page (its child "Loading", if any, shows from then on). A "dev_server" build skips the chain and
// opens the game `delay` seconds after OnShow (or at once when consent is given later than that). So
// does channel 0 with any other server type (or none: platform information that could not be read),
// with a warning: there is no store to wait for.
//
// Consent is stored ("IsAgree" = 1) only when the player agrees, and the store SDK is initialised
// only after it. Without stored consent the advice shows alone for `delay` seconds before the
// protocol page comes up with its agree and disagree buttons; disagreeing ends the application.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace eng {
class Button;
class RectTransform;
class Text;
}  // namespace eng

namespace ORN {

namespace ADFrame {
class AdParamScriptObject;
}

class UIComponent : public eng::Component {
  public:
    static constexpr const char* kConsentKey = "IsAgree";
    // What the protocol text says in place of these: the company and the contact of the build.
    static constexpr const char* kCompanyMark = "@Pararm1";
    static constexpr const char* kContactMark = "@Pararm2";

    // ---- designer-set ----
    std::shared_ptr<const ADFrame::AdParamScriptObject> startAllData;  // loaded at creation when unset
    eng::Ref<eng::GameObject> mysdk;       // root of the start screen, kept across the scene change
    eng::Ref<eng::GameObject> pag_Advise;  // the advice page, shown as the loading page too
    eng::Ref<eng::GameObject> pag_Protocol;
    eng::Ref<eng::GameObject> pag_hwlogin;  // the Huawei log-in retry page: "BtnExit", "BtnEnter"
    eng::Ref<eng::Button> btn_close, btn_ok, btn_no;
    eng::Ref<eng::GameObject> pag_btn;  // the agree / disagree group
    eng::Ref<eng::RectTransform> rt_mask, rt_content;
    eng::Ref<eng::Text> text_protocol;
    eng::Ref<eng::Text> adviseComp;  // the rights-holder line; its first child the registration line
    eng::Ref<eng::GameObject> age;   // one child per rating: 8+, 12+, 16+
    float delay = 3.0f;              // seconds the advice shows before the game opens
    // Set by a builder when the entry has started already and will not call OnShow: the screen then
    // shows itself when first active.
    bool showOnStart = false;

    // ---- from the asset at creation ----
    std::string comp;
    std::string versionNum;
    int ageIndex = 1;

    void Awake() override;
    // Shows the screen when showOnStart is set.
    void Start() override;

    // Fills the notices and starts the consent and store initialisation sequence (once).
    virtual void OnShow();
    // Shows the store's image on the advice page and its protocol under rt_content.
    void initoffcial();
    void OnClickBtnClose();
    // Ends the application (disagreeing, or leaving the log-in retry page).
    void OnClickBtnNO();
    // Stores consent, closes the protocol page and goes on as the build does.
    void OnClickBtnOK();
    // The store initialisation chain; each takes the Android side's result code (1: success).
    void PlatformADinitCallBack(int code);
    void PlatformGameCenterinitCallBack(int code);
    void PlatformHWloginCallBack(int code);
    // Opens scene 1 behind the loading page.
    void gameIn();

    // Whether OnShow has run.
    bool shown() const { return shown_; }
    // Whether consent is stored.
    static bool HasConsent();

  private:
    // The ad initialisation of the channel's store (1..5), answered by PlatformADinitCallBack; without
    // a store, straight on to the game.
    void StartADInit();
    // Seconds the notices still have to stay before the game may open (0 once `delay` has passed).
    float NoticeTimeLeft() const;
    void RetryHWLogin();
    void ShowProtocolPage();
    void ScheduleGameIn(float seconds);

    bool shown_ = false;
    bool entering_ = false;  // gameIn has asked for the scene
    double shownAt_ = 0.0;   // game time of OnShow
};

}  // namespace ORN
