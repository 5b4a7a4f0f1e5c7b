/*
 * Turns a button press or a direct OpenPolicy call into one message sent through the entry's
 * CommonSDK component, which is looked up anew each time.
 */
#include "publishing/privacy_btn.h"

#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "publishing/common_sdk_component.h"
#include "publishing/game_entry.h"

namespace ORN {

void PrivacyBtn::Start() {
    eng::Button* button = GetComponent<eng::Button>();
    if (!button) return;
    // The listener asks the Ref on each press, so a press after this component has gone does
    // nothing.
    eng::Ref<PrivacyBtn> self(this);
    button->onClick.AddListener([self] {
        if (PrivacyBtn* s = self.get()) s->OnClick();
    });
}

void PrivacyBtn::OnClick() {
    OpenPolicy();
}

void PrivacyBtn::OpenPolicy() {
    CommonSDKComponent* common = GameEntry::CommonSDK().get();
    if (!common) {
        eng::Log::Warning("[PrivacyBtn] 没有 CommonSDK，无法打开隐私政策");
        return;
    }
    eng::Log::Info("[PrivacyBtn] 打开隐私政策");
    common->SendVeloMessageToPlatform(MSG_OPEN_PRIVACY, std::nullopt);
}

}  // namespace ORN
