#pragma once
// PrivacyWnd: the privacy window the advice page opens. There is one, kept across scene changes:
// Instance takes the first in the scene or makes one from the template "UI/Wnd/PrivacyWnd".
// "ysok" and "ysknow" store consent ("PrivacyWnd" = 1) and hide the window; "ysno" does nothing.
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace ORN::ADFrame {

class AdParamScriptObject;

class PrivacyWnd : public eng::Component {
  public:
    static constexpr const char* kTemplatePath = "UI/Wnd/PrivacyWnd";
    static constexpr const char* kConsentKey = "PrivacyWnd";

    eng::Ref<eng::GameObject> StartAllPanel;
    std::shared_ptr<const AdParamScriptObject> startAllData;  // loaded at creation when unset
    std::string YSCompany;
    eng::Ref<eng::Text> ysText;
    eng::Ref<eng::Button> ysok, ysno, ysknow;  // "隐私按钮"

    // The window: the first in the scene, else a new one from the template (nullptr, logged, when
    // the template is missing). It survives scene changes.
    static PrivacyWnd* Instance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Shows the window and its panel.
    void ShowPrivacy();

  private:
    void Agree();
};

}  // namespace ORN::ADFrame
