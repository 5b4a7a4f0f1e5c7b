#pragma once
// CharacterTipButton: one control of a performer's tip menu (a sprite with a collider in the scene,
// pressed through the world picker). It takes the press itself, so pressing it never reaches the
// performer (whose own press gives its object back), and acts on the click.
#include "engine/core/component.h"
#include "engine/ui/pointer_input.h"

namespace capy {

class Character;

class CharacterTipButton : public eng::Component,
                           public eng::IPointerDownHandler,
                           public eng::IPointerClickHandler {
  public:
    enum class Action {
        MuteToggle,       // mute or unmute this performer
        MuteOtherToggle,  // solo: mute the others, or give them back
        PushThis,         // give the object back
    };
    Action action = Action::MuteToggle;

    // The performer this menu belongs to (the nearest one up the hierarchy), or nullptr.
    Character* owner() const;

    void OnPointerDown(const eng::PointerEventData&) override {}
    void OnPointerClick(const eng::PointerEventData& e) override;
};

}  // namespace capy
