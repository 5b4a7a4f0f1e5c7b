/*
 * Routes a click on the control to one of three Character calls chosen by its action, looking the
 * owner up afresh on each click so that no stored reference has to be kept in step.
 */
#include "music/character_tip_button.h"

#include "engine/core/game_object.h"
#include "music/character.h"

namespace capy {

Character* CharacterTipButton::owner() const {
    return gameObject()->GetComponentInParent<Character>();
}

void CharacterTipButton::OnPointerClick(const eng::PointerEventData&) {
    Character* c = owner();
    if (!c) return;
    switch (action) {
        case Action::MuteToggle:
            c->MuteToggle();
            break;
        case Action::MuteOtherToggle:
            c->MuteOtherToggle();
            break;
        case Action::PushThis:
            c->PushThis();
            break;
    }
}

}  // namespace capy
