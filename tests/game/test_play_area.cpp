// Under real physics, in the puzzle scene: every dealt tile and every tool pickup comes to rest in
// the play area (inside the walls, on the board, below the top bar on screen), and no pickup comes
// to rest on a tile. Several seeds per level; each level is its own test so they run side by side.
// A crowded board (level 10 deals 66 tiles onto 42 square units) has no spot clear of tiles, so
// no pickup falls there until tiles have gone.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/puzzle_scene.h"
#include "puzzle/brick.h"
#include "puzzle/brick_manager.h"
#include "puzzle/item_brick.h"
#include "puzzle/puzzle_templates.h"
#include "tests/game/game_fixture.h"

namespace gametest {
namespace {

struct LevelCase {
    int level;
    uint32_t seeds;
    bool pickupsFall;  // some spot is clear of tiles once the level is dealt
};
// How the case reads in test names and messages.
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << "level " << c.level << ", " << c.seeds << " seeds";
}
constexpr float kTopBarBottom = capy::PuzzleLayout::kTopBarY - 65.0f;  // screen y where the top bar begins

class PlayAreaTest : public GameTest, public ::testing::WithParamInterface<LevelCase> {
  protected:
    // Frames until nothing under `board` moves (or `limit` frames).
    static void Settle(eng::World& w, const capy::BrickManager& board, int limit) {
        for (int f = 0; f < limit; ++f) {
            w.Tick(1.0f / 60.0f);
            bool still = true;
            for (const auto* body : board.bricksParent->GetComponentsInChildren<eng::Rigidbody>())
                still = still && (body->IsSleeping() || glm::length(body->velocity()) < 0.05f);
            if (still && f > 30) return;
        }
    }

    // Where an object at rest may not be, or "" when it is in the play area.
    static std::string OutOfPlace(const eng::GameObject& o, const capy::BrickManager& board) {
        const glm::vec3 p = o.transform().position() - board.transform().position();
        const float innerX = board.spawnAreaSize.x * 0.5f + capy::kBoardWallGap;
        const float innerZ = board.spawnAreaSize.y * 0.5f + capy::kBoardWallGap;
        if (std::abs(p.x) > innerX || std::abs(p.z) > innerZ) return "beyond the walls";
        if (p.y > capy::kBoardFloorTop + 3.0f) return "up on a wall or a pile";
        if (p.y < capy::kBoardFloorTop - 0.5f) return "through the floor";
        const glm::vec3 s = eng::Camera::main()->WorldToScreenPoint(o.transform().position());
        if (s.y > kTopBarBottom) return "under the top bar";
        return "";
    }
};

TEST_P(PlayAreaTest, DealtTilesAndPickupsComeToRestInThePlayAreaAndNoPickupOnATile) {
    const int level = GetParam().level;
    for (uint32_t seed = 1; seed <= GetParam().seeds; ++seed) {
        SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
        capy::GameHost host(Options(level, seed, 1, false), capy::HostMode::Headless, SceneHooks());
        eng::World& w = host.world();
        auto* scene = w.FindObjectOfType<capy::PuzzleScene>();
        ASSERT_NE(scene, nullptr);
        capy::BrickManager& board = *scene->brickManager;
        w.Tick(1.0f / 60.0f);
        for (int f = 0; f < 1200 && board.IsDealing(); ++f) w.Tick(1.0f / 60.0f);
        Settle(w, board, 600);
        // Drops as the level would make them every 30 s, each after the last has settled.
        for (int k = 0; k < capy::BrickManager::kMaxPickupsOnBoard; ++k) {
            board.DropItemBrick();
            Settle(w, board, 240);
        }
        for (const capy::Brick* b : board.GetAllActiveBricks())
            EXPECT_EQ(OutOfPlace(*b->gameObject(), board), "")
                << "a tile at " << b->transform().position().x << ", " << b->transform().position().y << ", "
                << b->transform().position().z;
        const std::vector<capy::ItemBrick*> pickups =
            board.bricksParent->GetComponentsInChildren<capy::ItemBrick>();
        EXPECT_EQ(pickups.empty(), !GetParam().pickupsFall);
        for (const capy::ItemBrick* item : pickups) {
            const glm::vec3 p = item->transform().position();
            EXPECT_EQ(OutOfPlace(*item->gameObject(), board), "") << "a pickup";
            for (const capy::Brick* b : board.GetAllActiveBricks()) {
                const glm::vec3 t = b->transform().position();
                const bool over = glm::length(glm::vec2(p.x - t.x, p.z - t.z)) < 0.8f && p.y > t.y + 0.1f;
                EXPECT_FALSE(over) << "a pickup rests on a tile";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, PlayAreaTest,
                         ::testing::Values(LevelCase{3, 6, true}, LevelCase{10, 3, false}),
                         [](const ::testing::TestParamInfo<LevelCase>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

}  // namespace
}  // namespace gametest
