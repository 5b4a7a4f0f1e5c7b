/*
 * Takes the player from the notices through consent and the store's start-up calls into the game
 * scene. OnShow fills the pages and then splits: a dev build with consent only waits, stored
 * consent starts the store chain, and otherwise the protocol page follows and OnClickBtnOK picks
 * up from there. In the chain an answer of 1 triggers the next request, with a callback made by
 * Bind, until ScheduleGameIn and gameIn load the scene. The flags shown_ and entering_, with the
 * check for a pending "gameIn" call, keep the screen from being set up twice and the scene from
 * being requested twice.
 */
#include "publishing/ui_component.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "publishing/ad_param.h"
#include "publishing/game_entry.h"
#include "publishing/huawei_sdk_component.h"
#include "publishing/ohayoo_sdk_component.h"
#include "publishing/oppo_sdk_component.h"
#include "publishing/platform_message.h"
#include "publishing/quit_game.h"
#include "publishing/replace_text.h"
#include "publishing/scene_component.h"
#include "publishing/vivo_sdk_component.h"
#include "publishing/xiaomi_sdk_component.h"

namespace ORN {
namespace {

constexpr const char* kTag = "[UIComponent] ";
constexpr int kGameScene = 1;

void SetActive(const eng::Ref<eng::GameObject>& o, bool active) {
    if (eng::GameObject* g = o.get()) g->SetActive(active);
}

template <class C>
void SetActive(const eng::Ref<C>& c, bool active) {
    if (C* p = c.get()) p->gameObject()->SetActive(active);
}

// The index counts from 0. A missing parent or child is passed over, so an incomplete page layout
// does not stop the start-up.
void SetChildActive(const eng::Ref<eng::GameObject>& parent, int index, bool active) {
    eng::GameObject* p = parent.get();
    if (eng::GameObject* child = p ? p->GetChild(index) : nullptr) child->SetActive(active);
}

// The component of the store that `channel` names, with a line when the entry has none.
template <class T>
T* Store(const eng::Ref<T>& store, const char* name) {
    // Callers must test the result and leave out the call to the store when it is null.
    T* s = store.get();
    if (!s) eng::Log::Error(std::string(kTag) + "没有 " + name + " 的 SDK 组件，无法初始化");
    return s;
}

// The store answers on the main thread, in a frame; the screen may be gone by then.
template <class Fn>
ResultCallback Bind(UIComponent* ui, Fn fn) {
    // The Ref is tested at each call because the store keeps the callback in a slot that is not
    // cleared after it runs and may outlive the screen; a raw pointer would dangle.
    eng::Ref<UIComponent> self(ui);
    return [self, fn](int code) {
        if (UIComponent* s = self.get()) (s->*fn)(code);
    };
}

}  // namespace

bool UIComponent::HasConsent() {
    // A key that was never stored reads as 0, and any value but 1 counts as no consent.
    return eng::Prefs::GetInt(kConsentKey, 0) == 1;
}

void UIComponent::Awake() {
    // An asset set by the designer wins; loading is only the fallback.
    if (!startAllData) startAllData = ADFrame::AdParamScriptObject::Load();
    const ADFrame::AdParam* param = startAllData ? startAllData->GetAdParam(0) : nullptr;
    if (!param) {
        // The notices keep their defaults; consent and the store chain do not depend on them.
        eng::Log::Error("广告参数SO没找到");
        return;
    }
    versionNum = param->startAllData.accession;
    comp = param->startAllData.company;
    ageIndex = static_cast<int>(param->startAllData.age);
}

void UIComponent::Start() {
    if (showOnStart && !shown_) OnShow();
}

void UIComponent::OnShow() {
    // A second pass would add the button listeners again, and one press would then act twice.
    if (shown_) return;
    shown_ = true;
    shownAt_ = world().time().time;

    // The notices: rights holder and registration, the age badge.
    if (eng::Text* company = adviseComp.get()) {
        if (comp.empty()) {
            company->gameObject()->SetActive(false);
        } else {
            company->gameObject()->SetActive(true);
            company->SetText(comp);
            // No registration number yet: no line rather than a placeholder.
            if (eng::GameObject* first = company->gameObject()->GetChild(0)) {
                first->SetActive(!versionNum.empty());
                if (eng::Text* line = first->GetComponent<eng::Text>()) line->SetText(versionNum);
            }
        }
    }
    if (eng::GameObject* ages = age.get()) {
        // ageIndex counts from 0 and i from 1, so the default ageIndex of 1 matches i = 2 and
        // shows the second child alone. An index outside the children hides them all.
        for (int i = 1; i <= ages->childCount(); ++i) ages->GetChild(i - 1)->SetActive(i == ageIndex + 1);
    }

    const bool consent = HasConsent();
    // This way out comes before any button is bound or any store page is touched. A dev build
    // without consent goes on below like the others, and OnClickBtnOK takes it past the store
    // chain.
    if (PlatformMessage::mServertype() == PlatformMessage::SERVER_DEV && consent) {
        SetActive(pag_Protocol, false);
        ScheduleGameIn(delay);
        return;
    }

    const int channel = PlatformMessage::mChannel();
    if (channel == PlatformMessage::PLATFORM_VIVO) {
        SetChildActive(pag_Advise, 0, false);
        SetChildActive(pag_Advise, 1, true);
    } else if (channel == PlatformMessage::PLATFORM_HUAWEI) {
        SetChildActive(pag_Advise, 0, false);
        SetChildActive(pag_Advise, 2, true);
        // Both buttons are bound ahead of the chain, so the retry page already works when
        // PlatformHWloginCallBack shows it.
        eng::GameObject* page = pag_hwlogin.get();
        eng::GameObject* exit = page ? page->FindDeep("BtnExit") : nullptr;
        eng::GameObject* enter = page ? page->FindDeep("BtnEnter") : nullptr;
        eng::Ref<UIComponent> self(this);
        if (eng::Button* b = exit ? exit->GetComponent<eng::Button>() : nullptr)
            b->onClick.AddListener([self] {
                if (UIComponent* s = self.get()) s->OnClickBtnNO();
            });
        if (eng::Button* b = enter ? enter->GetComponent<eng::Button>() : nullptr)
            b->onClick.AddListener([self] {
                if (UIComponent* s = self.get()) s->RetryHWLogin();
            });
    }

    // The company mark is replaced first and the result goes into the contact step. On channels
    // with a protocol of their own, initoffcial hides this text again and fills the store's text
    // the same way.
    if (eng::Text* t = text_protocol.get()) {
        t->SetText(FillOrDropLines(ReplaceAll(t->text(), kCompanyMark, PlatformMessage::mCompany()),
                                   kContactMark, PlatformMessage::mQQ()));
    }

    eng::Ref<UIComponent> self(this);
    const auto bind = [&](const eng::Ref<eng::Button>& button, void (UIComponent::*fn)()) {
        if (eng::Button* b = button.get())
            b->onClick.AddListener([self, fn] {
                if (UIComponent* s = self.get()) (s->*fn)();
            });
    };
    bind(btn_close, &UIComponent::OnClickBtnClose);

    if (consent) {
        // Leaves the page in the state OnClickBtnOK leaves it in: agree and disagree group off,
        // close button on. btn_ok and btn_no stay unbound here, as their group is hidden.
        SetActive(pag_Protocol, false);
        SetActive(pag_btn, false);
        SetActive(btn_close, true);
        if (eng::RectTransform* mask = rt_mask.get()) mask->SetOffsetMin({20.0f, 10.0f});
        StartADInit();
    } else {
        bind(btn_ok, &UIComponent::OnClickBtnOK);
        bind(btn_no, &UIComponent::OnClickBtnNO);
        SetActive(btn_close, false);
        // The notices come first; the protocol page follows once they have been on screen.
        SetActive(pag_Protocol, false);
        Invoke(
            "ShowProtocol", [this] { ShowProtocolPage(); }, delay);
    }
    initoffcial();
}

void UIComponent::ShowProtocolPage() {
    SetActive(pag_Protocol, true);
    SetActive(pag_btn, true);
}

// The channel picks a pair of child names, an image under pag_Advise and a text under rt_content.
// The two are looked up separately, so when one is missing a warning is logged and the other still
// shows.
void UIComponent::initoffcial() {
    const char* pro = nullptr;
    const char* image = nullptr;
    switch (PlatformMessage::mChannel()) {
        case PlatformMessage::PLATFORM_OPPO:
            pro = "oppopro", image = "oppoImage";
            break;
        case PlatformMessage::PLATFORM_VIVO:
            pro = "vivopro", image = "vivoImage";
            break;
        case PlatformMessage::PLATFORM_HUAWEI:
            pro = "huaweipro", image = "hwImage";
            break;
        case PlatformMessage::PLATFORM_Ohayoo:
            pro = "ohayoopro", image = "ohayooImage";
            break;
        case PlatformMessage::PLATFORM_XiaoMi:
            pro = "xiaomipro", image = "xiaomiImage";
            break;
        default:
            // Leaving here, before text_protocol is hidden, keeps the common protocol on a channel
            // that has none of its own.
            return;
    }
    SetActive(text_protocol, false);
    eng::GameObject* page = pag_Advise.get();
    if (eng::GameObject* o = page ? page->Find(image) : nullptr)
        o->SetActive(true);
    else
        eng::Log::Warning(std::string(kTag) + "启动页没有 " + image);
    eng::RectTransform* content = rt_content.get();
    if (eng::GameObject* o = content ? content->gameObject()->Find(pro) : nullptr) {
        o->SetActive(true);
        // The store's own protocol names the build's company and contact as the common one does.
        if (eng::Text* t = o->GetComponent<eng::Text>())
            t->SetText(FillOrDropLines(ReplaceAll(t->text(), kCompanyMark, PlatformMessage::mCompany()),
                                       kContactMark, PlatformMessage::mQQ()));
    } else {
        eng::Log::Warning(std::string(kTag) + "协议页没有 " + pro);
    }
}

void UIComponent::OnClickBtnClose() {
    SetActive(pag_Protocol, false);
    // Undoes any scrolling, so the text is back at its start position the next time the page
    // shows.
    if (eng::RectTransform* content = rt_content.get()) content->SetAnchoredPosition({0.0f, 0.0f});
}

void UIComponent::OnClickBtnNO() {
    QuitGame::Quit();
}

void UIComponent::OnClickBtnOK() {
    // Consent is written before StartADInit is reached below, because the store SDK may only be
    // initialised once the player has agreed.
    eng::Prefs::SetInt(kConsentKey, 1);
    // Consent must outlive a crash right after it was given.
    eng::Prefs::Save();
    eng::Log::Info(std::string(kTag) + "玩家已同意用户协议与隐私政策");
    SetActive(pag_Protocol, false);
    SetActive(pag_btn, false);
    SetActive(btn_close, true);
    if (eng::RectTransform* mask = rt_mask.get()) mask->SetOffsetMin({20.0f, 10.0f});
    if (eng::RectTransform* content = rt_content.get()) content->SetAnchoredPosition({0.0f, 0.0f});
    if (PlatformMessage::mServertype() == PlatformMessage::SERVER_DEV) {
        // The notices have had their time while the protocol was read.
        ScheduleGameIn(NoticeTimeLeft());
        return;
    }
    StartADInit();
}

// With delay at 3, a call 1 second after OnShow gives 2. A call 5 seconds after gives max(0, -2) =
// 0, which makes ScheduleGameIn enter the game at once.
float UIComponent::NoticeTimeLeft() const {
    const float shownFor = static_cast<float>(world().time().time - shownAt_);
    return std::max(0.0f, delay - shownFor);
}

// Starts the first link of the chain. A store case only sends its request and returns; the way on
// is PlatformADinitCallBack, run when the store answers.
void UIComponent::StartADInit() {
    switch (PlatformMessage::mChannel()) {
        case PlatformMessage::PLATFORM_OPPO:
            if (auto* s = Store(GameEntry::OPPOSDK(), "OPPO"))
                s->OPPOADInit(std::nullopt, Bind(this, &UIComponent::PlatformADinitCallBack));
            break;
        case PlatformMessage::PLATFORM_VIVO:
            if (auto* s = Store(GameEntry::VIVOSDK(), "VIVO"))
                s->VIVOADInit(std::nullopt, Bind(this, &UIComponent::PlatformADinitCallBack));
            break;
        case PlatformMessage::PLATFORM_HUAWEI:
            if (auto* s = Store(GameEntry::HUAWEISDK(), "HUAWEI"))
                s->HUAWEIADInit(std::nullopt, Bind(this, &UIComponent::PlatformADinitCallBack));
            break;
        case PlatformMessage::PLATFORM_Ohayoo:
            if (auto* s = Store(GameEntry::OhayooSDK(), "Ohayoo"))
                s->OhayooADInit(std::nullopt, Bind(this, &UIComponent::PlatformADinitCallBack));
            break;
        case PlatformMessage::PLATFORM_XiaoMi:
            if (auto* s = Store(GameEntry::XiaoMiSDK(), "XiaoMi"))
                s->XiaoMiADInit(std::nullopt, Bind(this, &UIComponent::PlatformADinitCallBack));
            break;
        default:
            // No store will ever answer: waiting for one would keep the player on the advice page.
            eng::Log::Warning(std::string(kTag) + "没有商店渠道，服务器类型也不是 dev_server（" +
                              PlatformMessage::mServertype() + "），按无商店的版本进入游戏");
            ScheduleGameIn(NoticeTimeLeft());
            break;
    }
}

void UIComponent::PlatformADinitCallBack(int code) {
    eng::Log::Info("安卓传来信息 广告 : " + std::to_string(code));
    // Any code but 1 ends the chain here: no later step is requested and the advice page stays up.
    if (code != 1) return;
    // One callback serves all five stores, because PlatformGameCenterinitCallBack looks at the
    // channel again by itself.
    const ResultCallback next = Bind(this, &UIComponent::PlatformGameCenterinitCallBack);
    switch (PlatformMessage::mChannel()) {
        case PlatformMessage::PLATFORM_OPPO:
            if (auto* s = Store(GameEntry::OPPOSDK(), "OPPO")) {
                // OPPOCommon takes no callback, so the game centre request follows without waiting
                // for the splash. The vivo case works the same way.
                s->OPPOCommon(OPPOSDKComponent::EVENT_ADKAIPING);
                s->OPPOGameCenterInit(std::nullopt, next);
            }
            break;
        case PlatformMessage::PLATFORM_VIVO:
            if (auto* s = Store(GameEntry::VIVOSDK(), "VIVO")) {
                s->VIVOCommon(VIVOSDKComponent::EVENT_ADKAIPING);
                s->VIVOGameCenterInit(std::nullopt, next);
            }
            break;
        case PlatformMessage::PLATFORM_HUAWEI:
            // No splash is requested here: on Huawei that waits for a successful log-in, in
            // PlatformHWloginCallBack.
            if (auto* s = Store(GameEntry::HUAWEISDK(), "HUAWEI"))
                s->HUAWEIGameCenterInit(std::nullopt, next);
            break;
        case PlatformMessage::PLATFORM_Ohayoo:
            if (auto* s = Store(GameEntry::OhayooSDK(), "Ohayoo"))
                s->OhayooGameCenterInit(std::nullopt, next);
            break;
        case PlatformMessage::PLATFORM_XiaoMi:
            if (auto* s = Store(GameEntry::XiaoMiSDK(), "XiaoMi"))
                s->XiaoMiGameCenterInit(std::nullopt, next);
            break;
        default:
            break;
    }
}

void UIComponent::PlatformGameCenterinitCallBack(int code) {
    eng::Log::Info("安卓传来信息 游戏中心 : " + std::to_string(code));
    if (code != 1) return;
    // Huawei has one more request to make before the game. The other channels are done and wait
    // the full `delay`, counted from this answer and not from OnShow.
    if (PlatformMessage::mChannel() == PlatformMessage::PLATFORM_HUAWEI) {
        if (auto* s = Store(GameEntry::HUAWEISDK(), "HUAWEI"))
            s->HUAWEILogin(std::nullopt, Bind(this, &UIComponent::PlatformHWloginCallBack));
        return;
    }
    ScheduleGameIn(delay);
}

void UIComponent::PlatformHWloginCallBack(int code) {
    eng::Log::Info("安卓传来信息 华为登录 : " + std::to_string(code));
    if (code != 1) {
        // A failed log-in does not end the start-up: BtnEnter asks again through RetryHWLogin and
        // BtnExit quits. This can go round until an answer of 1 arrives.
        SetActive(pag_hwlogin, true);
        return;
    }
    if (auto* s = Store(GameEntry::HUAWEISDK(), "HUAWEI"))
        s->HUAWEICommon(HUAWEISDKComponent::EVENT_ADKAIPING);
    ScheduleGameIn(delay);
}

// The page is hidden before the new request goes out, so it comes back only if that attempt fails
// too.
void UIComponent::RetryHWLogin() {
    SetActive(pag_hwlogin, false);
    if (auto* s = Store(GameEntry::HUAWEISDK(), "HUAWEI"))
        s->HUAWEILogin(std::nullopt, Bind(this, &UIComponent::PlatformHWloginCallBack));
}

void UIComponent::ScheduleGameIn(float seconds) {
    // One way into the game: a second answer from the store does not load the scene twice.
    if (IsInvoking("gameIn")) return;
    if (seconds <= 0.0f) {
        gameIn();
        return;
    }
    // The name must equal the one IsInvoking tests above, or a pending call would go unnoticed and
    // a second one would be queued. Once the call has fired, entering_ takes over as the guard in
    // gameIn.
    Invoke(
        "gameIn", [this] { gameIn(); }, seconds);
}

void UIComponent::gameIn() {
    if (entering_) return;
    SceneComponent* scene = GameEntry::Scene().get();
    if (!scene) {
        eng::Log::Error(std::string(kTag) + "没有 SceneComponent，无法进入游戏");
        return;
    }
    // Set only after a SceneComponent was found, so a call that found none leaves the way open for
    // a later one.
    entering_ = true;
    if (eng::GameObject* page = pag_Advise.get()) {
        if (eng::GameObject* loading = page->Find("Loading")) loading->SetActive(true);
    }
    scene->LoadSceneAsync(kGameScene);
}

}  // namespace ORN
