#pragma once
// UIComponent: the start screen of store builds, on the "Canvas" child of the GameEntry object.
// GameEntry calls OnShow once the platform information is read; SceneComponent uses the advice page
// as its loading page and keeps the screen's root across the switch to the game scene. The screen
// itself (notices, consent, the store initialisation chain) is the start-up screens' work and
// derives from this class.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace ORN {

class UIComponent : public eng::Component {
  public:
    eng::Ref<eng::GameObject> mysdk;       // root of the start screen, kept across the scene change
    eng::Ref<eng::GameObject> pag_Advise;  // the advice page, shown as the loading page too

    // Starts the consent and store initialisation sequence.
    virtual void OnShow() = 0;
};

}  // namespace ORN
