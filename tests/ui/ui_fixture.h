#pragma once
// Shared set-up of the presentation kit's tests: a fresh world with the kit's templates registered
// and the dialog manager forgotten, and a panel builder with real fade clips.
#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "tests/support/test_world.h"
#include "ui/hud_mgr.h"
#include "ui/ui_base_sample.h"
#include "ui/ui_templates.h"

namespace capytest {

class UiKitTest : public TestWorld {
  protected:
    UiKitTest() { capy::RegisterUiTemplates(); }

    // An active panel object with a group and an animation player holding both fade clips; the
    // panel component is added inside a build scope so designer values are set before creation.
    capy::UIBaseSample* MakePanel(const std::string& name, bool delayHide = false, float delayTime = 0.5f,
                                  bool playHideAtStart = false) {
        eng::GameObject* o = world().CreateObject(name);
        o->AddComponent<eng::CanvasGroup>();
        auto* anim = o->AddComponent<eng::Animation>();
        anim->playAutomatically = false;
        anim->AddClip(eng::AnimationClip::UIFadeIn());
        anim->AddClip(eng::AnimationClip::UIFadeOut());
        eng::BuildScope scope(world());
        auto* panel = o->AddComponent<capy::UIBaseSample>();
        panel->delayHide = delayHide;
        panel->delayTime = delayTime;
        panel->playHideAtStart = playHideAtStart;
        return panel;
    }
};

}  // namespace capytest
