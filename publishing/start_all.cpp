/*
 * Runs a start screen that shows an advice page and then moves on to the game scene or to a
 * consent page. Awake copies the texts and the age from the ad parameters; Start uses them to set
 * up the panel and, with InAdvise, starts a timer whose target depends on the stored consent.
 * After YSshow the player moves on through Agree, which "ysok" follows with finish while "ysknow"
 * only closes the panel.
 */
#include "publishing/start_all.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "publishing/ad_param.h"
#include "publishing/first_start_clear.h"
#include "publishing/privacy_btn.h"
#include "publishing/replace_text.h"

namespace ORN::ADFrame {
namespace {

eng::Text* TextAt(eng::GameObject* o) {
    return o ? o->GetComponent<eng::Text>() : nullptr;
}

eng::Button* ButtonAt(eng::GameObject* parent, const char* name) {
    eng::GameObject* o = parent ? parent->Find(name) : nullptr;
    return o ? o->GetComponent<eng::Button>() : nullptr;
}

}  // namespace

void StartAll::Awake() {
    if (!startAllData) startAllData = AdParamScriptObject::Load();
    const AdParam* param = startAllData ? startAllData->GetAdParam(0) : nullptr;
    if (!param) {
        eng::Log::Error("广告参数SO没找到");
        return;
    }
    YSCompany = param->startAllData.YSCompany;
    company = param->startAllData.company;
    accession = param->startAllData.accession;
    age = param->startAllData.age;
}

void StartAll::Start() {
    eng::GameObject* panel = StartAllPanel.get();
    if (!panel) return;
    // Done even without InAdvise: YSshow can bring the hidden panel up later, and its buttons and
    // texts must be ready by then.
    SetUpPanel();
    if (!InAdvise) {
        panel->SetActive(false);
        return;
    }
    if (eng::GameObject* a = advise.get()) a->SetActive(true);
    if (eng::GameObject* y = YS.get()) y->SetActive(false);
    // A missing key reads as 0 and so counts as no consent; Agree stores 1.
    if (eng::Prefs::GetInt(StorageKey, 0) > 0) {
        Invoke(
            "finish", [this] { finish(); }, kAdviseSeconds);
    } else {
        // Cleared before the privacy page appears, so the consent that Agree writes afterwards is
        // not wiped with the rest.
        ClearStoreForFirstStart("[StartAll]");
        Invoke(
            "YSshow", [this] { YSshow(); }, kAdviseSeconds);
    }
}

void StartAll::SetUpPanel() {
    eng::GameObject* panel = StartAllPanel.get();
    advise = panel->Find("advise");
    YS = panel->Find("YS");
    ysok = ButtonAt(YS.get(), "ysok");
    ysno = ButtonAt(YS.get(), "ysno");
    ysknow = ButtonAt(YS.get(), "ysknow");
    ageP = advise ? advise->Find("age") : nullptr;

    if (eng::GameObject* badges = ageP.get()) {
        // All three badges go off first, so that just one shows whichever the scene had on. An age
        // other than Age_16 or Age_12 falls to "8"; the default Age_12 leaves "12" on.
        for (const char* name : {"8", "12", "16"})
            if (eng::GameObject* b = badges->Find(name)) b->SetActive(false);
        const char* shown = age == Age::Age_16 ? "16" : age == Age::Age_12 ? "12" : "8";
        if (eng::GameObject* b = badges->Find(shown)) b->SetActive(true);
    }

    eng::Ref<StartAll> self(this);
    if (eng::Button* b = ysok.get())
        b->onClick.AddListener([self] {
            if (StartAll* s = self.get()) s->Agree(true);
        });
    if (eng::Button* b = ysknow.get())
        b->onClick.AddListener([self] {
            if (StartAll* s = self.get()) s->Agree(false);
        });
    // "ysno" is bound to nothing: the page stays until the player agrees.

    eng::GameObject* scroll = YS ? YS->Find("Scroll View") : nullptr;
    // These two levels are taken by position, not by name. Another child placed ahead of them
    // makes the search miss, and the text then keeps its "COMPANY" mark.
    eng::GameObject* view = scroll ? scroll->GetChild(0) : nullptr;
    eng::GameObject* content = view ? view->GetChild(0) : nullptr;
    if (eng::Text* t = TextAt(content ? content->Find("Text") : nullptr))
        t->SetText(ORN::ReplaceAll(t->text(), "COMPANY", YSCompany));
    if (eng::Text* t = TextAt(advise ? advise->Find("accession") : nullptr)) {
        t->SetText(accession);
        t->gameObject()->SetActive(!accession.empty());
    }
    if (eng::Text* t = TextAt(advise ? advise->Find("company") : nullptr)) t->SetText(company);
}

void StartAll::Agree(bool thenFinish) {
    // Stored and saved before finish can change the scene, so the next start finds the consent and
    // skips the privacy page.
    eng::Prefs::SetInt(StorageKey, 1);
    eng::Prefs::Save();
    if (eng::GameObject* panel = StartAllPanel.get()) panel->SetActive(false);
    if (thenFinish) finish();
}

void StartAll::YSshow() {
    // The panel is switched on as well because Start, Agree or finish may have hidden it, and the
    // page cannot show under an inactive parent.
    if (eng::GameObject* panel = StartAllPanel.get()) panel->SetActive(true);
    if (eng::GameObject* a = advise.get()) a->SetActive(false);
    if (eng::GameObject* y = YS.get()) y->SetActive(true);
}

void StartAll::finish() {
    if (eng::GameObject* panel = StartAllPanel.get()) panel->SetActive(false);
    // Without InAdvise the panel was opened over a running scene, so "ysok" only closes it and the
    // scene stays.
    if (!InAdvise) return;
    eng::Log::Info("页面跳转");
    world().LoadScene(kGameScene);
}

void StartAll::YSAgain() {
    ORN::PrivacyBtn::OpenPolicy();
}

}  // namespace ORN::ADFrame
