// Dragging music items with real pointer events (the UiSystem's pointer path, an orthographic camera
// at 100 pixels a unit): the hover choice, the hand-over, the glide home, locked and in-use items,
// the timeout, the dark item and the canvas scale.
#include <cmath>

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "music/audio_record_manager.h"
#include "music/performance_code.h"
#include "tests/music/music_fixture.h"

namespace musictest {
namespace {

using capy::Character;
using capy::DragHandler;

// One frame at 60 per second, used as slack in the timed checks: a limit is tested a frame or more
// before and after it, so that rounding in the clock cannot decide a result.
constexpr float kFrame = 1.0f / 60.0f;

// Builds a world with a UI system, a camera and a canvas, so that a test can place performers in
// world units and tray items in screen pixels and compare the two. The usual order is Performer
// and TrayItem, then Open, then DragTo and Release. DragTo leaves the pointer down, so a test can
// look at the hover state before it lets go.
class DragTest : public MusicWorld {
  protected:
    DragTest() {
        ui = &world().AddSystem<eng::UiSystem>(world());
        eng::GameObject* cam = world().CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0.0f, 0.0f, -10.0f});
        camera = cam->AddComponent<eng::Camera>();
        camera->orthographic = true;
        // The size is half the view's height: 2 * 6.4 = 12.8 units at 100 pixels each make 1280
        // pixels, whose middle is the y of 640 used below. A change here breaks every pixel
        // distance in the tests.
        camera->orthographicSize = 6.4f;  // world (0, 0) at the screen's middle, 100 pixels a unit
        canvasObj = world().CreateObject("Canvas");
        canvasObj->AddComponent<eng::RectTransform>();
        canvas = canvasObj->AddComponent<eng::Canvas>();
    }

    // A tray item centred at screen point `at`, with its lock overlay as first child.
    DragHandler* TrayItem(const std::string& id, glm::vec2 at, bool locked = false) {
        // The scope stays open until the function returns, so id and isLock are set before it
        // closes.
        eng::BuildScope scope(world());
        eng::GameObject* o = world().CreateObject("Item_" + id, canvasObj);
        auto* rt = o->AddComponent<eng::RectTransform>();
        rt->SetSizeDelta({100.0f, 100.0f});
        // Anchored positions count from the canvas middle in canvas units, hence the subtraction
        // and the division. At scale 2, the point (200, 200) becomes (-160, -440) / 2 = (-80,
        // -220). A test that changes the scale must do so before it calls this.
        rt->SetAnchoredPosition((at - glm::vec2(360.0f, 640.0f)) / canvas->scaleFactor());
        o->AddComponent<eng::Image>();
        eng::GameObject* lock = world().CreateObject("Lock", o);
        lock->AddComponent<eng::RectTransform>();
        // The overlay covers the item it belongs to, so it must not be a raycast target, or it
        // could take the press meant for the item.
        lock->AddComponent<eng::Image>()->SetRaycastTarget(false);
        auto* d = o->AddComponent<DragHandler>();
        d->id = id;
        d->isLock = locked;
        return d;
    }
    // Starts the stage (its Start gives the items their icons) and lets the performers initialise.
    void Open() {
        stage->Collect();
        // The three extra frames put the clock clearly past the delay, so that a drag does not
        // begin on the very frame in which a performer becomes ready.
        TickSeconds(Character::kInitDelay + 3 * kFrame);
    }
    glm::vec2 ScreenOf(const Character* c) const {
        // Depth is dropped, since pointer positions are flat. A performer at world x 1 lands at
        // 360 + 100 = 460.
        const glm::vec3 s = camera->WorldToScreenPoint(c->transform().position());
        return {s.x, s.y};
    }
    // Presses at `from` and moves to `to` in `steps` frames (the pointer stays down).
    void DragTo(glm::vec2 from, glm::vec2 to, int steps = 6) {
        // The press gets a frame of its own before the first move, as with a real finger, so that
        // press and drag are handled one after the other.
        ui->InjectPointerDown(from);
        Tick();
        for (int i = 1; i <= steps; ++i) {
            // The cast keeps the division in floats; with integers the fraction would be 0 until
            // the last step. Two steps from x 200 to x 400 visit 300 and then 400, so the last
            // move ends on the target.
            ui->InjectPointerMove(from + (to - from) * (static_cast<float>(i) / steps));
            Tick();
        }
    }
    void Release(glm::vec2 at) {
        // A test passes the point where the drag ended, and the tick lets the release take effect
        // before the checks that follow.
        ui->InjectPointerUp(at);
        Tick();
    }

    // These four point at things the world holds; the fixture must not delete them.
    eng::UiSystem* ui = nullptr;
    eng::Camera* camera = nullptr;
    eng::GameObject* canvasObj = nullptr;
    eng::Canvas* canvas = nullptr;
};

TEST_F(DragTest, ADropHandsTheObjectOverAndTheItemGlidesHome) {
    Character* seat = Performer("Seat", "0", {1.0f, 2.0f, 0.0f});
    const glm::vec2 home{100.0f, 100.0f};
    DragHandler* item = TrayItem(kHigh, home);
    Open();
    auto* image = item->GetComponent<eng::Image>();
    EXPECT_EQ(image->sprite(), Entry(kHigh).icon_normal);
    EXPECT_FALSE(item->lockObj->activeSelf());

    const glm::vec2 target = ScreenOf(seat);
    DragTo(home, target);
    EXPECT_TRUE(item->isDragging);
    EXPECT_FLOAT_EQ(item->transform().localScale().x, 1.2f);
    EXPECT_FALSE(item->canvasGroup->blocksRaycasts());
    EXPECT_NEAR(glm::distance(item->screenPosition(), target), 0.0f, 0.01f);
    EXPECT_EQ(item->targetCharacter.get(), seat);
    EXPECT_TRUE(seat->isSelecting);
    EXPECT_EQ(seat->spriteRenderer->sprite, set->sprite_selected);

    Release(target);
    EXPECT_TRUE(log.Contains("放置音乐盒子 1 到 Character Seat"));
    EXPECT_EQ(seat->id, kHigh);
    EXPECT_FALSE(seat->isSelecting);
    EXPECT_TRUE(item->isSelected);
    EXPECT_EQ(item->targetCharacter.get(), nullptr);
    EXPECT_FLOAT_EQ(item->transform().localScale().x, 1.0f);
    EXPECT_TRUE(item->canvasGroup->blocksRaycasts());
    EXPECT_EQ(image->sprite(), Entry(kHigh).icon_selected);

    // The way home is a straight line over 0.25 s.
    const double dropped = world().time().time;
    RunUntil(dropped + capy::DragHandler::kGlideTime / 2);
    const glm::vec2 mid = item->screenPosition();
    EXPECT_NEAR(glm::distance(mid, (home + target) * 0.5f), 0.0f, glm::distance(home, target) * 0.1f);
    EXPECT_TRUE(item->isGliding());
    RunUntil(dropped + capy::DragHandler::kGlideTime + kFrame);
    EXPECT_FALSE(item->isGliding());
    EXPECT_EQ(item->screenPosition(), home);
    // The performer stays silent for the stage's wait while the item already shows "in use".
    RunUntil(dropped + stage->waitTime - 2 * kFrame);
    EXPECT_EQ(Loudness(*seat), 0.0);
    RunUntil(dropped + stage->waitTime + 3 * kFrame);
    RunPastNextBar();
    EXPECT_GT(Loudness(*seat), 1.0);

    // In use, the item cannot be dragged again until the object comes back.
    DragTo(home, ScreenOf(seat));
    EXPECT_FALSE(item->isDragging);
    EXPECT_EQ(item->screenPosition(), home);
    Release(ScreenOf(seat));
    seat->PushThis();
    EXPECT_FALSE(item->isSelected);
    TickFrames(2);
    EXPECT_EQ(image->sprite(), Entry(kHigh).icon_normal);
}

// Performers around the drop point (screen pixels from it), and who lights up.
struct Candidate {
    glm::vec2 offset;
    // "0" stands for an empty performer; another id means that it already holds an object and
    // cannot be chosen.
    const char* id = "0";
    // Matches the targetTagName that the test gives its item, so a case has to name another tag to
    // be left out.
    const char* tag = "Performer";
};
struct ChoiceCase {
    const char* name;
    std::vector<Candidate> performers;
    int chosen;  // index into performers, -1: none
    // GoogleTest finds this function by argument lookup and prints the case name in failures
    // instead of the raw bytes of the struct.
    friend void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }
};

class DragChoice : public DragTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(DragChoice, TheNearestEmptyPerformerStrictlyInsideTheRadiusLightsUp) {
    const ChoiceCase& p = GetParam();
    const glm::vec2 drop{360.0f, 640.0f};  // the world's origin
    std::vector<Character*> cast;
    for (size_t i = 0; i < p.performers.size(); ++i) {
        const Candidate& c = p.performers[i];
        Character* ch = Performer(Numbered("P", i), c.id, glm::vec3(c.offset / 100.0f, 0.0f));
        ch->gameObject()->tag = c.tag;
        cast.push_back(ch);
    }
    DragHandler* item = TrayItem(kLow, {100.0f, 100.0f});
    item->targetTagName = "Performer";
    Open();
    DragTo({100.0f, 100.0f}, drop);
    Character* expected = p.chosen >= 0 ? cast[static_cast<size_t>(p.chosen)] : nullptr;
    EXPECT_EQ(item->targetCharacter.get(), expected);
    for (Character* c : cast) EXPECT_EQ(c->isSelecting, c == expected) << c->characterId;
    Release(drop);
    for (size_t i = 0; i < cast.size(); ++i)
        EXPECT_EQ(cast[i]->id, static_cast<int>(i) == p.chosen ? kLow : p.performers[i].id) << i;
}

// A distance of 150 is accepted and 205 refused, so the default radius must lie between them. In
// NearestWins the distances are 180, 60 and 120, which gives index 1. In the two ignored cases the
// performer at 20 is passed over for the one at 150. In the tie both are 100 away and index 0
// stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, DragChoice,
    ::testing::Values(ChoiceCase{"Near", {{{150.0f, 0.0f}}}, 0},
                      ChoiceCase{"OutOfReach", {{{0.0f, 205.0f}}}, -1},
                      ChoiceCase{"NearestWins", {{{0.0f, 180.0f}}, {{-60.0f, 0.0f}}, {{120.0f, 0.0f}}}, 1},
                      ChoiceCase{"HoldersAreIgnored", {{{20.0f, 0.0f}, "2"}, {{150.0f, 0.0f}}}, 1},
                      ChoiceCase{
                          "OtherTagsAreIgnored", {{{20.0f, 0.0f}, "0", "Untagged"}, {{150.0f, 0.0f}}}, 1},
                      ChoiceCase{"ATieKeepsTheEarlier", {{{-100.0f, 0.0f}}, {{100.0f, 0.0f}}}, 0}),
    [](const ::testing::TestParamInfo<ChoiceCase>& i) { return std::string(i.param.name); });

// A replay that fills performers the player is using: the one under a held item keeps the replay's
// object and its animations when the item is let go, and the object the player had dropped on the
// other goes back to its item. No item is left "in use" on nobody.
TEST_F(DragTest, AReplayFillingTheStageLeavesNoItemInUseOnNobody) {
    Character* seat = Performer("Seat", "0", {1.0f, 2.0f, 0.0f});
    Character* other = Performer("Other", "0", {-2.0f, -2.0f, 0.0f});
    DragHandler* held = TrayItem(kTwoClips, {100.0f, 100.0f});
    DragHandler* dropped = TrayItem(kHigh, {250.0f, 100.0f});
    TrayItem(kLow, {400.0f, 100.0f});
    auto* recorder = world().CreateObject("Recorder")->AddComponent<capy::AudioRecordManager>();
    Open();
    capy::PerformanceRecording take;
    take.totalRecordTime = 4.0f;
    take.events = {{0.6f, "Seat", kLow, EventType::PlaceMusicBox, 0},
                   {1.0f, "Other", kSilent, EventType::PlaceMusicBox, 0}};
    ASSERT_TRUE(recorder->LoadRecording(take));
    recorder->StartReplay();
    const double start = world().time().time;

    DragTo({250.0f, 100.0f}, ScreenOf(other));
    Release(ScreenOf(other));
    ASSERT_EQ(other->id, kHigh);
    DragTo({100.0f, 100.0f}, ScreenOf(seat));
    ASSERT_TRUE(seat->isSelecting);
    RunUntil(start + 3.2);  // the replay fills both, and Seat's sound has started
    ASSERT_EQ(seat->id, kLow);
    EXPECT_EQ(other->id, kSilent);
    EXPECT_FALSE(dropped->isSelected);
    Release(ScreenOf(seat));
    EXPECT_EQ(seat->id, kLow);
    EXPECT_FALSE(held->isSelected);
    EXPECT_EQ(seat->animator->runtimeAnimatorController(), Entry(kLow).animatorController);
    EXPECT_EQ(seat->spriteRenderer->sprite, Entry(kLow).sprite_normal);
}

TEST_F(DragTest, TheRadiusIsStrict) {
    Character* seat = Performer("Seat", "0", {1.5f, 0.5f, 0.0f});
    DragHandler* item = TrayItem(kLow, {100.0f, 100.0f});
    Open();
    const glm::vec2 drop{360.0f, 640.0f};
    // The seat is 150 pixels across and 50 up or down from the drop, so d is about 158.1. It is
    // computed from projected points, not written as a literal, so that it can equal the distance
    // the item measures.
    const float d = glm::distance(drop, ScreenOf(seat));
    item->detectionRadius = d;  // exactly at the radius: not a candidate
    DragTo({100.0f, 100.0f}, drop);
    EXPECT_EQ(item->targetCharacter.get(), nullptr);
    // The next float above d is the smallest radius that lets the seat in, so the two checks
    // differ by a single rounding step.
    item->detectionRadius = std::nextafter(d, 1e9f);
    // The pointer stays where it is; the event is there to have the choice made again with the new
    // radius.
    ui->InjectPointerMove(drop + glm::vec2(0.0f, 0.0f));
    Tick();
    EXPECT_EQ(item->targetCharacter.get(), seat);
    // A performer destroyed during the drag is dropped from the choice.
    world().DestroyImmediate(seat->gameObject());
    // From here seat points at a destroyed object and must not be used; the item's own reference
    // has to read as null.
    ui->InjectPointerMove(drop);
    Tick();
    EXPECT_EQ(item->targetCharacter.get(), nullptr);
    Release(drop);
}

TEST_F(DragTest, LockedAndInUseItemsIgnoreTheWholeGesture) {
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "locked" : "in use");
        Character* seat = Performer(locked ? "A" : "B", "0", {0.0f, 0.0f, 0.0f});
        DragHandler* item = TrayItem(locked ? kHigh : kLow, {100.0f, 100.0f}, locked);
        // One round is locked but free, the other unlocked but in use, so each condition has to
        // stop the drag by itself.
        item->isSelected = !locked;
        Open();
        EXPECT_EQ(item->lockObj->activeSelf(), locked);
        const glm::vec2 home = item->screenPosition();
        DragTo(home, {360.0f, 640.0f});
        EXPECT_FALSE(item->isDragging);
        EXPECT_EQ(item->screenPosition(), home);
        EXPECT_FALSE(seat->isSelecting);
        Release({360.0f, 640.0f});
        EXPECT_EQ(seat->id, "0");
        // Both are removed at once because the next round puts its own pair in the same places.
        world().DestroyImmediate(seat->gameObject());
        world().DestroyImmediate(item->gameObject());
    }
    // Unlocking takes the overlay away; locking an item in use keeps it in use.
    DragHandler* item = TrayItem(kAuto, {300.0f, 100.0f}, true);
    // This item is made after the last Open, so it gets two frames to start before its lock is
    // changed.
    TickFrames(2);
    item->UpdateLock(false);
    TickFrames(1);
    EXPECT_FALSE(item->lockObj->activeSelf());
    item->UpdateSelected(true);
    item->UpdateLock(true);
    TickFrames(1);
    EXPECT_TRUE(item->isSelected);
    EXPECT_TRUE(item->lockObj->activeSelf());
}

TEST_F(DragTest, ADragHeldTooLongEndsWithoutEffect) {
    Character* seat = Performer("Seat", "0", {1.0f, 1.0f, 0.0f});
    DragHandler* item = TrayItem(kHigh, {100.0f, 100.0f});
    Open();
    const glm::vec2 target = ScreenOf(seat);
    DragTo({100.0f, 100.0f}, target);
    // The limit is counted from the item's own start time, which is later than the press, so the
    // test reads it instead of noting the clock itself.
    const double started = item->dragStartTime;
    ASSERT_TRUE(seat->isSelecting);
    // One frame short of the limit the drag must still be alive; two frames past it, it must be
    // over, though the pointer was never lifted.
    RunUntil(started + item->dragTimeout - kFrame);
    EXPECT_TRUE(item->isDragging);
    RunUntil(started + item->dragTimeout + 2 * kFrame);
    EXPECT_FALSE(item->isDragging);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "强制结束拖拽: Item_1"));
    EXPECT_FALSE(seat->isSelecting);
    EXPECT_EQ(item->targetCharacter.get(), nullptr);
    EXPECT_FLOAT_EQ(item->transform().localScale().x, 1.0f);
    // The rest of the gesture does nothing.
    ui->InjectPointerMove(target + glm::vec2(5.0f, 0.0f));
    // The seat is still under the pointer, so a release that was handled as a drop would give it
    // the item's id.
    Release(target);
    EXPECT_EQ(seat->id, "0");
    EXPECT_FALSE(item->isSelected);
    // Longer than the 0.25 s glide, so the item must be back in its place by now.
    TickSeconds(0.3);
    EXPECT_EQ(item->screenPosition(), glm::vec2(100.0f, 100.0f));
}

TEST_F(DragTest, TheDarkItemTurnsTheStageDarkWhereverItIsDroppedAndBackWhenDroppedAgain) {
    auto* backdrop = world().CreateObject("Backdrop")->AddComponent<eng::SpriteRenderer>();
    const auto day = set->GetUISprite("background");
    backdrop->sprite = day;
    stage->background = backdrop;
    stage->darkBg = std::make_shared<eng::Sprite>();
    Character* seat = Performer("Seat", "0", {0.0f, 0.0f, 0.0f});
    DragHandler* item = TrayItem(capy::MusicObjectData::kDarkModeId, {100.0f, 100.0f});
    Open();
    for (int round = 0; round < 2; ++round) {
        DragTo({100.0f, 100.0f}, ScreenOf(seat));
        EXPECT_TRUE(item->isDragging);
        EXPECT_FALSE(seat->isSelecting);  // it looks for no performer
        Release(ScreenOf(seat));
        EXPECT_EQ(backdrop->sprite, round == 0 ? stage->darkBg : day) << "drop " << round;
        EXPECT_FALSE(item->isSelected);
        EXPECT_EQ(seat->id, "0");
        TickSeconds(0.3);
        EXPECT_EQ(item->screenPosition(), glm::vec2(100.0f, 100.0f));
    }
}

TEST_F(DragTest, MotionIsInCanvasUnitsAndADragCaughtMidGlideStaysThere) {
    // Set before the item is made, because TrayItem divides by the scale factor.
    canvas->SetScaleFactor(2.0f);
    DragHandler* item = TrayItem(kLow, {200.0f, 200.0f});
    Open();
    auto* rt = item->GetComponent<eng::RectTransform>();
    const glm::vec2 home = rt->anchoredPosition();
    DragTo({200.0f, 200.0f}, {400.0f, 200.0f}, 2);
    EXPECT_NEAR(rt->anchoredPosition().x - home.x, 100.0f, 1e-3f);  // 200 pixels are 100 canvas units
    Release({400.0f, 200.0f});
    // Six frames are about 0.1 s of the 0.25 s glide, so the item is well clear of both ends when
    // it is caught.
    TickFrames(6);  // part of the way home
    const glm::vec2 pointer = item->screenPosition();
    ui->InjectPointerDown(pointer);
    Tick();
    const glm::vec2 caught = rt->anchoredPosition();  // where the drag begins, on the next move
    // These stop the test if the item was not caught between the two ends, since the checks below
    // would then prove nothing about a glide cut short.
    ASSERT_GT(caught.x, home.x + 1.0f);
    ASSERT_LT(caught.x, home.x + 99.0f);
    ui->InjectPointerMove(pointer + glm::vec2(60.0f, 0.0f));
    Tick();
    // The 60 pixels of pointer travel are 60 / 2 = 30 canvas units, counted from the caught
    // position.
    EXPECT_NEAR(rt->anchoredPosition().x - caught.x, 30.0f, 1e-3f);
    Release(pointer + glm::vec2(60.0f, 0.0f));
    TickSeconds(0.3);
    EXPECT_NEAR(glm::distance(rt->anchoredPosition(), caught), 0.0f, 1e-3f);
    // The start of a drag records a new place to return to, so after this catch the item comes to
    // rest in mid-path and not at its first home.
    EXPECT_EQ(item->originalPosition, caught);
}

}  // namespace
}  // namespace musictest
