#pragma once
// Advise: an advice page that hands consent to a separate privacy window (PrivacyWnd). When first
// active it shows the badge of the configured age and the rights-holder and registration lines (its
// child texts "company" and "accession"); without the privacy window's consent ("PrivacyWnd" = 1) it
// clears the store as for a first start (progress set aside, see first_start_clear.h) and opens the
// privacy window.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "publishing/ad_types.h"

namespace ORN::ADFrame {

class AdParamScriptObject;

class Advise : public eng::Component {
  public:
    std::shared_ptr<const AdParamScriptObject> startAllData;  // loaded at creation when unset
    std::string company;
    std::string accession;
    ADFrame::Age age = ADFrame::Age::Age_12;
    eng::Ref<eng::GameObject> age8, age12, age16;

    void Awake() override;
    void Start() override;
};

}  // namespace ORN::ADFrame
