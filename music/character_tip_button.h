#pragma once
// CharacterTipButton: one control of a performer's tip menu (a sprite with a collider in the scene,
// pressed through the world picker). It takes the press itself, so pressing it never reaches the
// performer (whose own press gives its object back), and acts on the click. The two toggles show
// their state: the mute button its "on" picture while the performer is muted, the solo button while
// the performer solos, whatever changed it (this button, mute all, a replay).
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"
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
    // The pictures of the off and on states (the off one is the authored sprite when unset); a
    // button without an on picture keeps its sprite.
    std::shared_ptr<eng::Sprite> offSprite, onSprite;

    // The performer this menu belongs to (the nearest one up the hierarchy), or nullptr.
    Character* owner() const;
    // The performer is muted (mute button) or solos (solo button); always false for give back.
    bool isOn() const;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnPointerDown(const eng::PointerEventData&) override {}
    void OnPointerClick(const eng::PointerEventData& e) override;

  private:
    // Shows the picture of the state the performer is in now.
    void ShowState();
    eng::Ref<Character> owner_;
};

}  // namespace capy
