/*
 * Finds or builds the one privacy window, claims it as the world's single instance and fills in
 * its text. Awake copies the company name from the first ad parameter entry; Start then puts it
 * into the text and binds the agreeing buttons. Agreeing stores consent and switches off the
 * window object, which ShowPrivacy switches on again.
 */
#include "publishing/privacy_wnd.h"

#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/core/world_singleton.h"
#include "engine/resources/resources.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "publishing/ad_param.h"
#include "publishing/replace_text.h"

namespace ORN::ADFrame {

using Single = eng::WorldSingleton<PrivacyWnd>;

namespace {
std::mutex lock_;  // guards the code that makes the window, not state: one for the process
}  // namespace

PrivacyWnd* PrivacyWnd::Instance() {
    // Held across the search, the creation and the claim, so that two callers cannot both find no
    // window and make two.
    std::lock_guard<std::mutex> guard(lock_);
    if (PrivacyWnd* wnd = Single::Get()) return wnd;
    eng::World& w = eng::World::Current();
    PrivacyWnd* wnd = w.FindObjectOfType<PrivacyWnd>(true);
    if (!wnd) {
        const eng::TemplateBuilder* build = eng::Resources::LoadTemplate(kTemplatePath);
        eng::GameObject* made = build ? eng::Instantiate(*build) : nullptr;
        wnd = made ? made->GetComponentInChildren<PrivacyWnd>(true) : nullptr;
        if (!wnd) {
            eng::Log::Error(kTemplatePath);
            return nullptr;
        }
    }
    w.DontDestroyOnLoad(wnd->gameObject());
    Single::Claim(wnd, wnd);
    return wnd;
}

void PrivacyWnd::Awake() {
    if (!startAllData) startAllData = AdParamScriptObject::Load();
    const AdParam* param = startAllData ? startAllData->GetAdParam(0) : nullptr;
    if (!param) {
        eng::Log::Error("广告参数SO没找到");
        // YSCompany then keeps its value, empty unless it was set beforehand, and Start still
        // replaces the mark with it.
        return;
    }
    YSCompany = param->startAllData.YSCompany;
}

void PrivacyWnd::Start() {
    if (!StartAllPanel) return;
    eng::Ref<PrivacyWnd> self(this);
    const auto agree = [self] {
        if (PrivacyWnd* s = self.get()) s->Agree();
    };
    if (eng::Button* b = ysok.get()) b->onClick.AddListener(agree);
    if (eng::Button* b = ysknow.get()) b->onClick.AddListener(agree);
    if (eng::Text* t = ysText.get()) t->SetText(ORN::ReplaceAll(t->text(), "COMPANY", YSCompany));
}

void PrivacyWnd::OnDestroy() {
    Single::Release(this, this);
}

void PrivacyWnd::Agree() {
    eng::Prefs::SetInt(kConsentKey, 1);
    eng::Prefs::Save();
    gameObject()->SetActive(false);
}

void PrivacyWnd::ShowPrivacy() {
    gameObject()->SetActive(true);
    // Agree switches off the window object and not the panel, but the panel may be off by itself,
    // so both are switched on.
    if (eng::GameObject* panel = StartAllPanel.get()) panel->SetActive(true);
}

}  // namespace ORN::ADFrame
