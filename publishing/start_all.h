#pragma once
// StartAll: a self-contained advice-and-consent panel. Under its panel it finds "advise" (the advice
// page, with "age" and its badges "8", "12", "16", and the texts "accession" and "company") and "YS"
// (the privacy page with the buttons "ysok", "ysno", "ysknow" and the text at
// "Scroll View"/<first>/<first>/"Text", whose "COMPANY" becomes YSCompany).
//
// With InAdvise the advice shows for 3 seconds; then, with consent stored under StorageKey, the
// panel goes and scene 1 opens; without, the store is cleared as for a first start (progress set
// aside, see first_start_clear.h) and the privacy page follows. Without InAdvise the panel only hides.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "publishing/ad_types.h"

namespace eng {
class Button;
}

namespace ORN::ADFrame {

class AdParamScriptObject;

class StartAll : public eng::Component {
  public:
    static constexpr float kAdviseSeconds = 3.0f;
    static constexpr int kGameScene = 1;

    bool InAdvise = false;
    eng::Ref<eng::GameObject> StartAllPanel;
    std::shared_ptr<const AdParamScriptObject> startAllData;  // loaded at creation when unset
    // Copied from the asset at creation; these defaults stand when it is missing.
    std::string YSCompany = "Capy Club Studio";
    std::string company = "著作权人：Capy Club Studio";
    std::string accession;  // empty: the "accession" text is hidden
    ADFrame::Age age = ADFrame::Age::Age_12;
    std::string StorageKey = "quil";

    // Found under the panel when first active.
    eng::Ref<eng::GameObject> advise, YS, ageP;
    eng::Ref<eng::Button> ysok, ysno, ysknow;

    void Awake() override;
    void Start() override;

    // Shows the panel with the privacy page.
    void YSshow();
    // Hides the panel and, with InAdvise, opens scene 1.
    void finish();
    // Opens the privacy policy on the Android side (message -2).
    void YSAgain();

  private:
    void SetUpPanel();
    void Agree(bool thenFinish);
};

}  // namespace ORN::ADFrame
