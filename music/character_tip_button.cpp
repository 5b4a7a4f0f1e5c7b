/*
 * Turns a click on a menu button into a call on the performer above it, and picks the button's
 * picture from that performer's state. Awake caches the performer and the fallback off picture,
 * which clicks and drawing then share. ShowState asks isOn() again on each Update, so nothing has
 * to notify the button of a change.
 */
#include "music/character_tip_button.h"

#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "music/character.h"

namespace capy {

Character* CharacterTipButton::owner() const {
    // The fallback search below is not stored, so it runs on each call while owner_ is empty.
    if (Character* c = owner_.get()) return c;
    return gameObject()->GetComponentInParent<Character>();
}

bool CharacterTipButton::isOn() const {
    const Character* c = owner();
    if (!c) return false;
    switch (action) {
        case Action::MuteToggle:
            return !c->isAudible();
        case Action::MuteOtherToggle:
            return c->isSoloing();
        case Action::PushThis:
            break;
    }
    return false;
}

void CharacterTipButton::Awake() {
    owner_ = gameObject()->GetComponentInParent<Character>();
    if (!offSprite)
        if (const eng::SpriteRenderer* art = GetComponent<eng::SpriteRenderer>()) offSprite = art->sprite;
}

void CharacterTipButton::OnEnable() {
    ShowState();
}

void CharacterTipButton::Update() {
    ShowState();
}

void CharacterTipButton::ShowState() {
    eng::SpriteRenderer* art = GetComponent<eng::SpriteRenderer>();
    if (!art || !onSprite) return;
    const std::shared_ptr<eng::Sprite>& want = isOn() ? onSprite : offSprite;
    if (art->sprite != want) art->sprite = want;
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
    // Redrawn at once, so the picture does not wait for the next Update.
    ShowState();
}

}  // namespace capy
