/*
 * Fills the advice page from the first entry of the ad configuration, then asks for privacy
 * consent if none is stored. Awake copies the texts and the age that Start displays, so it has to
 * run first; if it finds no entry, Start still runs with empty texts and the 12 badge.
 */
#include "publishing/advise.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/text.h"
#include "publishing/ad_param.h"
#include "publishing/first_start_clear.h"
#include "publishing/privacy_wnd.h"

namespace ORN::ADFrame {

void Advise::Awake() {
    if (!startAllData) startAllData = AdParamScriptObject::Load();
    const AdParam* param = startAllData ? startAllData->GetAdParam(0) : nullptr;
    if (!param) {
        eng::Log::Error("广告参数SO没找到");
        return;
    }
    company = param->startAllData.company;
    accession = param->startAllData.accession;
    age = param->startAllData.age;
}

void Advise::Start() {
    for (const eng::Ref<eng::GameObject>* badge : {&age8, &age12, &age16})
        if (eng::GameObject* b = badge->get()) b->SetActive(false);
    // Any age other than 16 or 12 falls to the 8 badge.
    const eng::Ref<eng::GameObject>& shown = age == Age::Age_16 ? age16 : age == Age::Age_12 ? age12 : age8;
    if (eng::GameObject* b = shown.get()) b->SetActive(true);

    // Clearing comes before the window opens, so it cannot wipe what the window stores, and it
    // happens even when no window exists.
    if (eng::Prefs::GetInt(PrivacyWnd::kConsentKey, 0) == 0) {
        ClearStoreForFirstStart("[Advise]");
        if (PrivacyWnd* wnd = PrivacyWnd::Instance()) wnd->ShowPrivacy();
    }

    const auto put = [this](const char* name, const std::string& value) {
        eng::GameObject* o = gameObject()->FindDeep(name);
        if (eng::Text* t = o ? o->GetComponent<eng::Text>() : nullptr) t->SetText(value);
        return o;
    };
    // No registration number yet: no line rather than an empty label.
    if (eng::GameObject* line = put("accession", accession)) line->SetActive(!accession.empty());
    put("company", company);
}

}  // namespace ORN::ADFrame
