// The tile object: presses through the pointer path, leaving and re-entering play, the tap clip,
// the elimination effect, and turning face down and back.
#include "engine/anim/animation.h"
#include "engine/physics/physics_world.h"
#include "engine/render/box_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/ui/physics_picker.h"
#include "engine/ui/ui_system.h"
#include "puzzle/brick_physics.h"
#include "puzzle/flash_effect.h"
#include "puzzle/puzzle_templates.h"
#include "tests/puzzle/board_fixture.h"

namespace {

// Adds to the board what a real press needs: a physics world without gravity, a UI system whose
// picker sees just the Brick layer, and a camera looking down at the tiles. PressAt sends a press
// along that path, and the tests read the outcome from the bar text and the tile's own state.
// Tiles made by Deal have the collider, body and face of the template.
class BrickTest : public capytest::BoardTest {
  protected:
    BrickTest() {
        capy::RegisterPuzzleTemplates();
        physics = &world().AddSystem<eng::PhysicsWorld>();
        physics->SetGravity({0.0f, 0.0f, 0.0f});  // tiles stay where they are put
        ui = &world().AddSystem<eng::UiSystem>(world());
        ui->SetWorldPicker(eng::MakePhysicsPicker(eng::Layers::GetMask({"Brick"})));
        eng::GameObject* cam = world().CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0.0f, 12.0f, 5.0f});
        cam->transform().SetEulerAngles({90.0f, 0.0f, 0.0f});
        camera = cam->AddComponent<eng::Camera>();
        face = eng::Resources::Load<eng::Sprite>("Bricks/face_03");
    }
    // A tile from the template, as the dealing makes it.
    capy::Brick* Deal(char letter, glm::vec3 at) {
        eng::GameObject* o = eng::Instantiate("Prefabs/Brick", at, glm::quat(1, 0, 0, 0), bricksParent);
        auto* b = o->GetComponent<capy::Brick>();
        // Turns the letter into a three-digit index: 'A' gives "001" and 'C' gives "003". Just one
        // digit is computed, so letters after 'I' would not give a number.
        b->Initialize(std::string("00") + static_cast<char>('1' + (letter - 'A')), face);
        board->AddBrickToList(b);
        return b;
    }
    // Down and up land on the same screen point with no frame in between. The point is projected
    // through the camera, so the target must be in its view.
    void PressAt(glm::vec3 worldPoint) {
        const glm::vec3 s = camera->WorldToScreenPoint(worldPoint);
        ui->InjectPointerDown({s.x, s.y});
        ui->InjectPointerUp({s.x, s.y});
    }
    static float ZAngle(const capy::Brick* b) { return b->transform().eulerAngles().z; }

    eng::PhysicsWorld* physics = nullptr;
    eng::UiSystem* ui = nullptr;
    eng::Camera* camera = nullptr;
    std::shared_ptr<eng::Sprite> face;
};

TEST_F(BrickTest, APressThroughThePointerPathPlacesTheTileAndTakesItOutOfPlay) {
    capy::Brick* tile = Deal('A', {1.0f, 0.0f, 5.0f});
    capy::Brick* other = Deal('B', {-2.0f, 0.0f, 5.0f});
    Tick();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(tile->FaceSprite(), face);

    PressAt({1.0f, 0.0f, 5.0f});
    PressAt({1.0f, 0.0f, 5.0f});  // the second press of the same frame finds the tile out of play
    Tick();
    EXPECT_EQ(Logical(), "A.....##");
    // Two presses were sent but one is counted, so a tile leaves play at its first accepted press
    // and not when it reaches its slot.
    EXPECT_EQ(board->clickCount, 1);
    EXPECT_FALSE(tile->isClickable);
    EXPECT_TRUE(tile->brickCollider->isTrigger());
    EXPECT_TRUE(tile->brickPhysics->body()->isKinematic());
    EXPECT_TRUE(tile->IsAnimationPlaying());
    EXPECT_EQ(EffectCount("点击"), 1);
    ASSERT_FALSE(audio->effectRequests().empty());
    EXPECT_FLOAT_EQ(audio->effectRequests().front().volume, 2.0f);
    EXPECT_TRUE(other->isClickable);

    TickSeconds(0.25);  // the tap clip is 0.2 s long
    EXPECT_FALSE(tile->IsAnimationPlaying());
    // The end of the clip must not hand the tile back to physics; a body made dynamic here would
    // be moved by the simulation while the tile sits in the bar.
    EXPECT_TRUE(tile->brickPhysics->body()->isKinematic());
}

TEST_F(BrickTest, ARefusedOrIgnoredPressLeavesTheTileInPlay) {
    SetBar("ABCDEF##");  // no free slot: the tap-rate window refuses at once
    capy::Brick* tile = Deal('G', {0.0f, 0.0f, 5.0f});
    Tick();
    PressAt({0.0f, 0.0f, 5.0f});
    Tick();
    // A refusal must have no partial effect: had the tile been taken out of play before the board
    // answered, it could never be tapped again.
    EXPECT_TRUE(tile->isClickable);
    EXPECT_FALSE(tile->brickCollider->isTrigger());
    EXPECT_FALSE(tile->brickPhysics->body()->isKinematic());
    EXPECT_EQ(EffectCount("点击"), 0);

    // A moving tile ignores presses without asking the board.
    SetBar("......##");
    // The bar was just emptied, so the moving flag is the one thing left that can stop this press.
    // Clearing it and pressing again at the same point then places the tile.
    tile->SetMovingState(true);
    PressAt({0.0f, 0.0f, 5.0f});
    Tick();
    EXPECT_EQ(Logical(), "......##");
    tile->SetMovingState(false);
    PressAt({0.0f, 0.0f, 5.0f});
    Tick();
    EXPECT_EQ(Logical(), "G.....##");
}

TEST_F(BrickTest, ResetInteractionStatePutsATileBackIntoPlay) {
    capy::Brick* tile = Deal('A', {0.0f, 0.0f, 5.0f});
    Tick();
    tile->DisableInteraction();
    tile->SetMovingState(true);
    tile->isAnimationPlaying = true;
    // Off the Brick layer the picker's mask no longer matches the tile, so the reset has to
    // restore the layer as well as the flags.
    tile->gameObject()->layer = 0;
    tile->SetEnabled(false);
    tile->ResetInteractionState();
    EXPECT_TRUE(tile->IsInteractable());
    EXPECT_FALSE(tile->IsAnimationPlaying());
    EXPECT_FALSE(tile->brickCollider->isTrigger());
    EXPECT_FALSE(tile->brickPhysics->body()->isKinematic());
    EXPECT_TRUE(tile->enabled());
    EXPECT_EQ(tile->gameObject()->layer, eng::Layers::NameToLayer("Brick"));
}

TEST_F(BrickTest, TheEliminationEffectShowsTheFaceAboveTheTileForOneSecond) {
    capy::Brick* tile = Deal('A', {3.0f, 0.5f, 4.0f});
    Tick();
    tile->PlayEliminateAnimation();
    auto* effect = world().FindObjectOfType<capy::FlashEffect>();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->spriteRenderer->sprite, face);
    const glm::vec3 at = effect->transform().position();
    EXPECT_NEAR(at.x, 3.0f, 1e-5f);
    // The tile lies at y 0.5, so the effect starts 2 units above it, with x and z unchanged.
    EXPECT_NEAR(at.y, 2.5f, 1e-5f);
    EXPECT_NEAR(at.z, 4.0f, 1e-5f);
    EXPECT_TRUE(tile->IsAlive());  // the Eliminate operation destroys the tile, not the effect
    // The Ref turns false once the effect is destroyed, which a raw pointer could not show. The
    // checks at 0.9 s and 1.05 s enclose the one-second life.
    const eng::Ref<capy::FlashEffect> ref(effect);
    TickSeconds(0.9);
    EXPECT_TRUE(ref);
    TickSeconds(0.15);
    EXPECT_FALSE(ref);
}

// zAngle is in degrees as written to the tile and may be negative; faceDown is the answer expected
// from IsReversed.
struct FaceDownCase {
    float zAngle;
    bool faceDown;
};

TEST_F(BrickTest, FaceDownIsTheZAngleReadFrom0To360AndReverseFlipsBackInHalfASecond) {
    // Read from 0 to 360, -180 becomes 180 and -30 becomes 330, both face down, while 90 and 150
    // count as face up. The -30 and 330 rows are the same rotation and must agree.
    const FaceDownCase cases[] = {
        {-180.0f, true}, {90.0f, false}, {330.0f, true}, {150.0f, false}, {-30.0f, true}};
    float x = -6.0f;
    for (const FaceDownCase& c : cases) {
        SCOPED_TRACE(c.zAngle);
        capy::Brick* tile = Deal('A', {x, 0.0f, 5.0f});  // apart, so no two bodies overlap
        x += 3.0f;
        tile->transform().SetEulerAngles({0.0f, 0.0f, c.zAngle});
        // Read back from the transform rather than taken from the case, so that later comparisons
        // use the same 0 to 360 form.
        const float before = ZAngle(tile);
        EXPECT_EQ(tile->IsReversed(), c.faceDown);
        tile->Reverse();
        TickSeconds(0.25);
        if (c.faceDown) {
            // Half-way through the blend the tile has turned about half of the way to face up.
            auto fromFaceUp = [](float a) { return std::min(a, 360.0f - a); };
            // Folding measures the turn still left to face up: 330 counts as 30, and half-way it
            // reads about 345, which counts as 15, giving 0.5. The raw angles would give 345 /
            // 330, above 1.
            const float left = fromFaceUp(ZAngle(tile)) / fromFaceUp(before);
            EXPECT_GT(left, 0.3f);
            EXPECT_LT(left, 0.7f);
        }
        TickSeconds(0.3);
        if (c.faceDown) {
            // A quaternion and its negative are the same rotation, so the absolute dot product is
            // compared with 1.
            EXPECT_NEAR(std::abs(glm::dot(tile->transform().rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
            EXPECT_FALSE(tile->IsReversed());
        } else {
            // Reverse on a face-up tile must leave the angle alone.
            EXPECT_NEAR(ZAngle(tile), before, 1e-3f);
        }
    }
}

TEST_F(BrickTest, ReverseBackTurnsTheTileFaceDownAtOnce) {
    capy::Brick* tile = Deal('A', {0.0f, 0.0f, 5.0f});
    EXPECT_FALSE(tile->IsReversed());
    tile->ReverseBack();
    // No frame has passed since the call, so the turn is immediate and not blended as in Reverse.
    EXPECT_NEAR(ZAngle(tile), 180.0f, 1e-3f);
    EXPECT_TRUE(tile->IsReversed());
    tile->ResetRotation();
    EXPECT_FALSE(tile->IsReversed());
}

TEST_F(BrickTest, ATileWithoutItsPartsStillTakesPressesAndSkipsWhatItLacks) {
    // A bare tile: no collider, body, animation or face renderer.
    capy::Brick* bare = MakeBrick('A');
    Tick();
    // Called directly because a tile without a collider cannot be found by the picker.
    bare->HandlePress();
    EXPECT_EQ(Logical(), "A.....##");
    EXPECT_FALSE(bare->isClickable);
    EXPECT_FALSE(bare->IsAnimationPlaying());
    bare->Initialize("002", face);
    EXPECT_EQ(bare->GetIndex(), "002");
    // The index is stored even though there is no renderer to hold the sprite, so the face passed
    // in is simply not kept.
    EXPECT_EQ(bare->FaceSprite(), nullptr);
    bare->PlayEliminateAnimation();  // no effect template: nothing is created
    EXPECT_EQ(world().FindObjectOfType<capy::FlashEffect>(), nullptr);
}

}  // namespace
