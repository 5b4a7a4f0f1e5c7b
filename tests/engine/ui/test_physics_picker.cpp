// A press at a screen point travels the same path as a mouse click: the interface first, then the
// main camera's ray into the physics world, to the pressed object's pointer handler.
#include "engine/core/layers.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/physics_picker.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "tests/support/test_world.h"

namespace {

// Handles presses and nothing else, so a count above zero means the press got through to this
// object.
class PressCounter : public eng::Component, public eng::IPointerDownHandler {
public:
    int presses = 0;
    void OnPointerDown(const eng::PointerEventData&) override { ++presses; }
};

class PhysicsPickerTest : public capytest::TestWorld {
protected:
    PhysicsPickerTest() {
        world().AddSystem<eng::PhysicsWorld>();
        ui = &world().AddSystem<eng::UiSystem>(world());
        // The mask limits the picker's ray to the Default layer; a collider on another layer
        // cannot be hit, whatever handlers its object has.
        ui->SetWorldPicker(eng::MakePhysicsPicker(eng::Layers::GetMask({"Default"})));
        auto* camObj = world().CreateObject("Main Camera");
        camObj->tag = "MainCamera";
        camObj->transform().SetPosition({0, 10, 0});
        camObj->transform().SetEulerAngles({90, 0, 0});  // looking straight down
        camera = camObj->AddComponent<eng::Camera>();
    }
    // The collider is a flat box one unit wide and deep around the given point, so tiles at x = -2
    // and x = 2 leave a gap between them. Layer 0 is the one the picker's mask lets through.
    PressCounter* MakeTile(const glm::vec3& at, int layer = 0) {
        auto* t = world().CreateObject("tile");
        t->layer = layer;
        t->transform().SetPosition(at);
        t->AddComponent<eng::BoxCollider>()->SetSize({1, 0.3f, 1});
        return t->AddComponent<PressCounter>();
    }
    // Lets tests name a point in the world: the camera projects it to the screen and the press
    // goes in there, so the picker's ray must lead back to the same spot. The events are queued,
    // and Tick delivers them.
    void PressAt(const glm::vec3& worldPoint) {
        const glm::vec3 s = camera->WorldToScreenPoint(worldPoint);
        ui->InjectPointerDown({s.x, s.y});
        ui->InjectPointerUp({s.x, s.y});
        Tick();
    }
    // Both pointers are borrowed from the world. The camera pointer is no longer valid once its
    // object is destroyed, and PressAt depends on it.
    eng::UiSystem* ui = nullptr;
    eng::Camera* camera = nullptr;
};

TEST_F(PhysicsPickerTest, PressReachesTheTileUnderThePointOnly) {
    auto* a = MakeTile({-2, 0, 0});
    auto* b = MakeTile({2, 0, 0});
    Tick();
    PressAt({-2, 0, 0});
    EXPECT_EQ(a->presses, 1);
    EXPECT_EQ(b->presses, 0);
    PressAt({0, 0, 3});  // empty floor: nobody hears it
    EXPECT_EQ(a->presses + b->presses, 1);
}

TEST_F(PhysicsPickerTest, InterfaceOverTheTileTakesThePressAndOtherLayersAreIgnored) {
    eng::Layers::Define(12, "PickerHidden");
    auto* tile = MakeTile({0, 0, 0});
    auto* hidden = MakeTile({3, 0, 0}, 12);
    Tick();
    // The hidden tile has the same collider and handler as the other one; its layer alone keeps
    // the press away.
    PressAt({3, 0, 0});
    EXPECT_EQ(hidden->presses, 0);

    auto* canvasObj = world().CreateObject("Canvas");
    canvasObj->AddComponent<eng::RectTransform>();
    canvasObj->AddComponent<eng::Canvas>();
    auto* panel = world().CreateObject("Panel", canvasObj);
    auto* rt = panel->AddComponent<eng::RectTransform>();
    // Anchors at opposite corners with a size delta of zero stretch the panel over its whole
    // parent, so it covers the tile wherever that is projected.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    panel->AddComponent<eng::Image>();
    Tick();
    PressAt({0, 0, 0});
    EXPECT_EQ(tile->presses, 0);
    panel->SetActive(false);
    // The same press with the panel inactive now arrives, which shows that the panel had stopped
    // it before.
    PressAt({0, 0, 0});
    EXPECT_EQ(tile->presses, 1);
}

TEST_F(PhysicsPickerTest, NoCameraMeansNoWorldHit) {
    auto* tile = MakeTile({0, 0, 0});
    Tick();
    // Projected while the camera still exists. PressAt cannot be used after the next line, since
    // it needs the camera itself.
    const glm::vec3 s = camera->WorldToScreenPoint({0, 0, 0});
    world().DestroyImmediate(camera->gameObject());
    ui->InjectPointerDown({s.x, s.y});
    Tick();
    EXPECT_EQ(tile->presses, 0);
}

}  // namespace
