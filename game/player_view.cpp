#include "game/player_view.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/platform/desktop/desktop_video_sdk.h"
#include "game/puzzle_scene.h"
#include "publishing/ad_mgr.h"
#include "puzzle/brick.h"
#include "puzzle/brick_manager.h"
#include "puzzle/brick_physics.h"
#include "puzzle/game_center.h"
#include "puzzle/item_brick.h"
#include "puzzle/tool_ui.h"
#include "ui/hud_mgr.h"
#include "ui/ui_base_sample.h"

namespace capy {

namespace {

constexpr float kTopFaceOffset = 0.16f;  // half the tile's 0.3 height, and a hair more
constexpr float kEdgeOffset = 0.51f;    // half the tile's 1.0 width, and a hair more
constexpr float kFaceUp = 0.5f;          // the face points this much up (or down) to be read as such
constexpr float kStillSpeed = 0.5f;      // units a second

bool Showing(const eng::Ref<UIBaseSample>& panel) {
    return panel && panel->IsShowing();
}

PlayerView::Panel OpenPanel(const PuzzleScene& scene) {
    using Panel = PlayerView::Panel;
    for (const eng::Ref<HUDWnd>& dialog : HUDMgr::promptQueue)
        if (dialog && dialog->gameObject()->activeInHierarchy()) return Panel::Dialog;
    if (Showing(scene.victoryPanel) || Showing(scene.defeatPanel) || Showing(scene.errorPanel))
        return Panel::Result;
    if (Showing(scene.unlockTipPanel)) return Panel::UnlockTip;
    if (Showing(scene.toolOfferPanel)) return Panel::ToolOffer;
    if (Showing(scene.pausePanel)) return Panel::Pause;
    return Panel::None;
}

// A press at the screen point of `object`'s centre moved by `offset` (world units) reaches it.
bool ReachesAt(eng::World& world, const eng::GameObject& object, glm::vec3 offset, glm::vec2& screenPoint) {
    const eng::Camera* cam = eng::Camera::main();
    auto* ui = world.GetSystem<eng::UiSystem>();
    if (!cam || !ui) return false;
    const glm::vec3 s = cam->WorldToScreenPoint(object.transform().position() + offset);
    if (s.z <= 0.0f || s.x < 0.0f || s.y < 0.0f || s.x >= eng::kScreenWidth || s.y >= eng::kScreenHeight)
        return false;
    screenPoint = {s.x, s.y};
    const eng::GameObject* hit = ui->pointer().Raycast(screenPoint);
    return hit && (hit == &object || hit->IsChildOf(&object));
}

// A press at the centre of `object`'s face (raised by `lift` along its up axis) reaches it.
bool Reaches(eng::World& world, const eng::GameObject& object, float lift, glm::vec2& screenPoint) {
    return ReachesAt(world, object, object.transform().up() * lift, screenPoint);
}

}  // namespace

int PlayerView::FreeSlots() const {
    int n = 0;
    for (int i = 0; i < kViewSlots; ++i) n += !locked[i] && bar[i].empty() ? 1 : 0;
    return n;
}

int PlayerView::OpenSlots() const {
    return static_cast<int>(std::count(locked.begin(), locked.end(), false));
}

int PlayerView::InBar(const std::string& type) const {
    if (type.empty()) return 0;
    return static_cast<int>(std::count(bar.begin(), bar.end(), type));
}

bool LiesStill(const Brick& b) {
    const BrickPhysics* physics = b.brickPhysics.get();
    const eng::Rigidbody* body = physics ? physics->body() : nullptr;
    return !body || body->IsSleeping() || glm::length(body->velocity()) < kStillSpeed;
}

bool PressReaches(eng::World& world, const Brick& brick, glm::vec2& screenPoint) {
    const eng::GameObject& object = *brick.gameObject();
    if (Reaches(world, object, kTopFaceOffset, screenPoint)) return true;
    // A tile standing on its side shows only an edge from above: the player aims at the middle of
    // whichever face points most upward.
    const eng::Transform& t = object.transform();
    const glm::vec3 axes[] = {t.right() * kEdgeOffset, t.forward() * kEdgeOffset};
    const glm::vec3& edge = std::abs(axes[0].y) >= std::abs(axes[1].y) ? axes[0] : axes[1];
    return ReachesAt(world, object, edge.y >= 0.0f ? edge : -edge, screenPoint);
}

PlayerView Observe(eng::World& world, PuzzleScene& scene) {
    PlayerView v;
    GameCenter* center = scene.gameCenter.get();
    BrickManager* board = scene.brickManager.get();
    if (!center || !board || !board->currentState) return v;

    v.panel = OpenPanel(scene);
    v.running = center->IsGameRunning() && scene.result() == "running";
    v.timeLeft = center->GetCurrentTime();
    if (auto* video = dynamic_cast<DesktopVideoSDK*>(ORN::ADFrame::ADMgr::CurSDK.get()))
        v.videoPlaying = video->playing();
    v.dealing = board->IsDealing();
    v.toolBusy = board->isProcessingElimination;
    v.barMoving = board->SlotBarBusy();

    // The bar: every tile the player has tapped, where it goes. Its face shows once it has turned
    // over on the way.
    const EliminateAreaState& state = *board->currentState;
    for (int i = 0; i < kViewSlots; ++i) {
        v.locked[static_cast<size_t>(i)] = board->blockedPositions[static_cast<size_t>(i)];
        const Brick* b = state.Bricks()[static_cast<size_t>(i)].get();
        if (!b || v.locked[static_cast<size_t>(i)]) continue;
        if (b->transform().up().y > kFaceUp)
            v.bar[static_cast<size_t>(i)] = b->index;
        else
            v.barUnread = true;
    }
    v.freeOnScreen = board->GetAvailablePositionsCount();
    const float now = static_cast<float>(eng::Time::time());
    const bool windowOpen =
        board->isProcessingOperations && now - board->lastClickResetTime <= board->clickLimitDuration;
    v.tapsAllowed = std::max(0, windowOpen ? v.freeOnScreen - board->clickCount : v.freeOnScreen);
    if (const int next = board->nextUnlockPosition; next >= 0 && next < kViewSlots) {
        const eng::GameObject* anchor = board->eliminatePositions[static_cast<size_t>(next)].get();
        const eng::Camera* cam = eng::Camera::main();
        if (anchor && cam) {
            const glm::vec3 s = cam->WorldToScreenPoint(anchor->transform().position());
            v.nextLockedSlot = {s.x, s.y};
        }
    }

    // The board: tiles in play that a press reaches and that lie still enough to aim at.
    int onBoard = 0;
    for (Brick* b : board->GetAllActiveBricks()) {
        if (!b->isClickable || board->IsInEliminateArea(b)) continue;
        ++onBoard;
        SeenTile seen;
        if (b->isMoving || !PressReaches(world, *b, seen.screenPoint)) continue;
        if (!LiesStill(*b)) {
            ++v.settlingTiles;
        } else {
            // Face down, or standing on its side, only the back shows.
            if (b->transform().up().y > kFaceUp) seen.type = b->index;
            seen.height = b->transform().position().y;
            v.tiles.push_back(std::move(seen));
        }
    }
    v.hiddenTiles = onBoard - static_cast<int>(v.tiles.size());
    if (eng::GameObject* parent = board->bricksParent.get()) {
        for (ItemBrick* item : parent->GetComponentsInChildren<ItemBrick>()) {
            glm::vec2 at;
            if (Reaches(world, *item->gameObject(), kTopFaceOffset, at)) v.pickups.push_back(at);
        }
    }

    const eng::Ref<ToolUI>* badges[kViewTools] = {&board->magnetUI, &board->shuffleUI, &board->clearUI,
                                                  &board->reverseUI};
    for (int i = 0; i < kViewTools; ++i) {
        SeenTool& tool = v.tools[static_cast<size_t>(i)];
        tool.unlocked = board->UnlockTool(i + 1);
        tool.charges = board->ToolCount(static_cast<ToolKind>(i));
        if (const ToolUI* badge = badges[i]->get())
            tool.button = eng::FrameOf(*badge->gameObject()).ScreenRect().center();
        else
            tool.unlocked = false;  // no button to press
    }
    return v;
}

}  // namespace capy
