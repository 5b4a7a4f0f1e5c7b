#pragma once
// The start scene (scene 0, "Start"): the publisher's notices and consent, built as the start screen
// of the publishing root. Its pages live under "GameEntry/Canvas" (kept across the scene change, so
// the advice page can cover the lobby while it loads) and are driven by ORN::UIComponent:
//
//   Advise     the advice page: the notice (child 0; vivo's and Huawei's own start pages are children
//              1 and 2), the age badge "Age" (8, 12, 16), the rights-holder line "Company" with the
//              registration line under it, each store's branding ("oppoImage", "vivoImage", "hwImage",
//              "ohayooImage", "xiaomiImage") and "Loading", shown while the lobby loads
//   Protocol   the protocol page: the text in "Card/Viewport/Content" (the common "Text" and each
//              store's own), "Btns" with "BtnOK" and "BtnNO", and "BtnClose"
//   HWLogin    the Huawei log-in retry page with "BtnExit" and "BtnEnter"
//
// On desktop the store simulator's channel (--channel) and server type decide the path; channel 0
// is a "dev_server" build, so the game opens after the advice.
namespace eng {
class World;
}

namespace ORN {
class UIComponent;
}

namespace capy {

// Builds scene 0 into `world` (the builder registered for it).
void BuildStartScene(eng::World& world);
// The start screen alone under the world's "GameEntry" (built when there is none), replacing an
// earlier one; answers its controller, which the entry also takes as its UI.
ORN::UIComponent* BuildStartScreen(eng::World& world);

}  // namespace capy
