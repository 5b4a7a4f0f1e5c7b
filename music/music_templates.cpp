/*
 * Builds the performer and celebration object trees in code and ties each builder to its template
 * name, so instantiating the name yields a finished tree. A builder creates its root first, hangs
 * children under it, fills in their components and returns the root for the caller to place.
 * Pictures and the jingle are loaded while the tree is built.
 */
#include "music/music_templates.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "music/character.h"
#include "music/character_tip_button.h"
#include "music/character_tip_menu.h"
#include "music/music_object_data_so.h"
#include "music/stage_celebration.h"

namespace capy {

namespace {

constexpr float kTipSize = 0.96f;  // world units of a tip button (96 pixels)

// `x` is in the menu's local units: buttons 0.96 wide placed at -1, 0 and 1 leave gaps of 0.04.
// Without `onSprite` the button's own field stays as it was, as for GiveBack, which is no toggle.
eng::GameObject* TipButton(eng::World& w, eng::GameObject* menu, const char* name, const char* sprite,
                           CharacterTipButton::Action action, float x, const char* onSprite = nullptr) {
    eng::GameObject* b = w.CreateObject(name, menu);
    b->transform().SetLocalPosition({x, 0.0f, 0.0f});
    b->AddComponent<eng::SpriteRenderer>()->sprite = eng::Resources::Load<eng::Sprite>(sprite);
    b->AddComponent<eng::BoxCollider>()->SetSize({kTipSize, kTipSize, 0.1f});
    auto* button = b->AddComponent<CharacterTipButton>();
    button->action = action;
    if (onSprite) button->onSprite = eng::Resources::Load<eng::Sprite>(onSprite);
    return b;
}

eng::GameObject* BuildCharacter(eng::World& w) {
    eng::GameObject* root = w.CreateObject("Character");
    root->tag = kPerformerTag;
    root->AddComponent<eng::SpriteRenderer>();
    root->AddComponent<eng::AudioSource>();
    root->AddComponent<eng::Animator>();
    // Presses land on the body; the tip menu sits in front of it (nearer the camera).
    root->AddComponent<eng::BoxCollider>()->SetSize({kPerformerSize * 0.8f, kPerformerSize * 0.7f, 0.2f});
    root->AddComponent<Character>();

    eng::GameObject* menu = w.CreateObject("TipMenu", root);
    // 2.56 * 0.62 puts the menu about 1.59 units above the root. The z of -0.3 clears the body's
    // collider, which is 0.2 deep.
    const glm::vec3 overHead{0.0f, kPerformerSize * 0.62f, -0.3f};
    menu->transform().SetLocalPosition(overHead);
    // The menu lays its buttons out on the screen (CharacterTipMenu); the stage gives it its band.
    TipButton(w, menu, "Mute", "Music/UI/tip_mute", CharacterTipButton::Action::MuteToggle, -1.0f,
              "Music/UI/tip_mute_on");
    TipButton(w, menu, "Solo", "Music/UI/tip_solo", CharacterTipButton::Action::MuteOtherToggle, 0.0f,
              "Music/UI/tip_solo_on");
    TipButton(w, menu, "GiveBack", "Music/UI/tip_push", CharacterTipButton::Action::PushThis, 1.0f);
    // The anchor repeats the local position set above, so both come from the one `overHead` value.
    menu->AddComponent<CharacterTipMenu>()->anchor = overHead;
    // Hidden last, once its buttons and layout component are in place.
    menu->SetActive(false);
    return root;
}

eng::GameObject* BuildCelebration(eng::World& w) {
    eng::GameObject* root = w.CreateObject("Celebration");
    eng::GameObject* burst = w.CreateObject("Burst", root);
    auto* glow = burst->AddComponent<eng::SpriteRenderer>();
    glow->sprite = eng::Resources::Load<eng::Sprite>("Music/UI/burst");
    glow->sortingOrder = 10;
    auto* jingle = burst->AddComponent<eng::AudioSource>();
    // The first set's jingle until the stage's active set gives its own.
    jingle->clip = eng::Resources::Load<eng::AudioClip>("Music/Pond/celebration");
    // The component is handed the child and its parts directly; a change to how Burst is built
    // must keep these three pointers set.
    auto* c = root->AddComponent<StageCelebration>();
    c->burst = burst;
    c->glow = glow;
    c->jingle = jingle;
    return root;
}

}  // namespace

// RecordingRender::Build calls this before it instantiates either name, so repeated calls have to
// stay harmless.
void RegisterMusicTemplates() {
    RegisterMusicSetLoader();
    eng::Templates::Register(kCharacterTemplate, BuildCharacter);
    eng::Templates::Register(kCelebrationTemplate, BuildCelebration);
}

}  // namespace capy
