// The performer template pressed through the real pointer path (camera ray, physics picker): its tip
// menu's buttons act on their performer without giving its object back; a press on the body does.
#include "engine/core/templates.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/ui/physics_picker.h"
#include "engine/ui/ui_system.h"
#include "music/character_tip_button.h"
#include "music/music_templates.h"
#include "music/stage_celebration.h"
#include "tests/music/music_fixture.h"

namespace musictest {
namespace {

using capy::Character;

// Builds the performer and celebration templates in a running world and checks them by their state
// and their sound. The fixture registers the templates and sets up physics, a UI system with a
// physics picker and a main camera; Place then makes performers and Click presses on them. A click
// goes from an object's position through the camera to a screen point, where a press and release
// are injected before a Tick. The tests let simulated time pass before they read states that
// change with a delay.
class StageTemplates : public MusicWorld {
  protected:
    StageTemplates() {
        capy::RegisterMusicTemplates();
        world().AddSystem<eng::PhysicsWorld>();
        ui = &world().AddSystem<eng::UiSystem>(world());
        ui->SetWorldPicker(eng::MakePhysicsPicker());
        eng::GameObject* cam = world().CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0.0f, 0.0f, -10.0f});
        camera = cam->AddComponent<eng::Camera>();
        camera->orthographic = true;
        // Half the height of the view, so y from -6 to 6 is visible around the performers placed
        // at y 0.
        camera->orthographicSize = 6.0f;
    }
    Character* Place(glm::vec3 at) {
        return eng::Instantiate(capy::kCharacterTemplate, at, glm::quat(1, 0, 0, 0))
            ->GetComponent<Character>();
    }
    // Aims at the target's own position, so the target must be in view with its collider there.
    // Down and up share one point and one frame, which makes a click rather than a drag.
    void Click(const eng::GameObject* target) {
        const glm::vec3 s = camera->WorldToScreenPoint(target->transform().position());
        ui->InjectPointerDown({s.x, s.y});
        ui->InjectPointerUp({s.x, s.y});
        Tick();
    }
    eng::UiSystem* ui = nullptr;
    eng::Camera* camera = nullptr;
};

TEST_F(StageTemplates, TipButtonsActOnTheirPerformerAndTheBodyGivesBack) {
    capy::DragHandler* item = Item(kHigh);
    Character* drummer = Place({-2.0f, 0.0f, 0.0f});
    Character* bassist = Place({2.0f, 0.0f, 0.0f});
    ASSERT_TRUE(drummer && bassist);
    eng::GameObject* menu = drummer->tipMenu.get();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->name, "TipMenu");
    TickSeconds(0.3);
    EXPECT_FALSE(menu->activeSelf());  // empty: no menu
    drummer->UpdateCharacter(kHigh);
    bassist->UpdateCharacter(kLow);
    // The menu is expected only once the stage's wait is over; the extra 0.1 s steps clear of the
    // boundary.
    TickSeconds(stage->waitTime + 0.1);
    ASSERT_TRUE(menu->activeSelf());
    EXPECT_TRUE(menu->Find("Mute")->GetComponent<eng::SpriteRenderer>()->sprite);

    Click(menu->Find("Mute"));
    EXPECT_FALSE(drummer->isAudible());
    EXPECT_TRUE(item->isSelected);  // the button took the press, not the body (which gives back)
    Click(menu->Find("Mute"));
    EXPECT_TRUE(drummer->isAudible());

    Click(menu->Find("Solo"));
    EXPECT_TRUE(drummer->isSoloing());
    EXPECT_FALSE(bassist->isAudible());
    Click(menu->Find("Solo"));
    EXPECT_TRUE(bassist->isAudible());

    Click(drummer->gameObject());
    EXPECT_FALSE(item->isSelected);
    // Giving back takes a moment, so the id is read only after 0.6 s.
    TickSeconds(0.6);
    EXPECT_EQ(drummer->id, "0");
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_EQ(bassist->id, kLow);

    // The menu's give-back button does the same.
    item->isSelected = true;
    drummer->UpdateCharacter(kHigh);
    TickSeconds(stage->waitTime + 0.1);
    Click(menu->Find("GiveBack"));
    TickSeconds(0.6);
    EXPECT_EQ(drummer->id, "0");
}

TEST_F(StageTemplates, TheCelebrationTemplateCarriesItsLightAndJingle) {
    eng::GameObject* root = eng::Instantiate(capy::kCelebrationTemplate);
    auto* c = root->GetComponent<capy::StageCelebration>();
    // Stops the test here if a part is missing, since the lines below dereference them all.
    ASSERT_TRUE(c && c->burst && c->glow && c->jingle);
    EXPECT_FALSE(c->burst->activeSelf());
    EXPECT_TRUE(c->glow->sprite);
    ASSERT_TRUE(c->jingle->clip);
    EXPECT_GT(c->jingle->clip->length(), 0.5);
    c->Play();
    TickSeconds(0.6);  // it starts on the next beat
    EXPECT_GT(MixLoudness(), 1.0);
}

}  // namespace
}  // namespace musictest
