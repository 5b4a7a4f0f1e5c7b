// What the solver sees of a real dealt board: the types of face-up tiles a press reaches, backs for
// face-down ones, nothing of covered ones. Scrambling the types it must not see leaves its view and
// its plan exactly as they were.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "game/puzzle_scene.h"
#include "host/game_host.h"
#include "puzzle/brick.h"
#include "puzzle/brick_manager.h"
#include "puzzle/brick_physics.h"
#include "tests/game/game_fixture.h"
#include "tooling/installed_game_hooks.h"
#include "tooling/player_view.h"
#include "tooling/solver_plan.h"

namespace gametest {
namespace {

class PlayerViewTest : public GameTest {
  protected:
    // A dealt and settled level with face-down tiles.
    void Deal(int level, uint32_t seed) {
        host_ = std::make_unique<capy::GameHost>(Options(level, seed, 1, false), capy::HostMode::Headless,
                                                 capy::InstalledGameHooks());
        scene = host_->world().FindObjectOfType<capy::PuzzleScene>();
        ASSERT_NE(scene, nullptr);
        board = scene->brickManager.get();
        host_->world().Tick(1.0f / 60.0f);  // the level controller starts the deal in the first frame
        ASSERT_TRUE(board->IsDealing());
        for (int i = 0; i < 1200 && board->IsDealing(); ++i) host_->world().Tick(1.0f / 60.0f);
        host_->world().TickFrames(240);
    }
    eng::World& world() { return host_->world(); }

    std::unique_ptr<capy::GameHost> host_;
    capy::PuzzleScene* scene = nullptr;
    capy::BrickManager* board = nullptr;
};

std::vector<std::string> Types(const capy::PlayerView& v) {
    std::vector<std::string> out;
    for (const capy::SeenTile& t : v.tiles) out.push_back(t.type);
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(PlayerViewTest, OnlyFaceUpTilesAPressReachesShowTheirType) {
    Deal(15, 2);  // 105 tiles, 30 % dealt face down
    const capy::PlayerView view = capy::Observe(world(), *scene);
    ASSERT_TRUE(view.running);
    EXPECT_FALSE(view.dealing);

    std::vector<std::string> faces;
    int backs = 0, covered = 0, loose = 0;
    for (capy::Brick* b : board->GetAllActiveBricks()) {
        ++loose;
        glm::vec2 at;
        // A tile still creeping after its fall is not aimed at yet: it counts with the hidden ones.
        if (!capy::LiesStill(*b) || !capy::PressReaches(world(), *b, at)) {
            ++covered;
            continue;
        }
        if (b->transform().up().y > 0.5f)
            faces.push_back(b->index);
        else
            ++backs;
    }
    std::sort(faces.begin(), faces.end());
    ASSERT_GT(backs, 0) << "the deal should leave some backs in sight";
    ASSERT_GT(covered, 0) << "the deal should cover some tiles";
    std::vector<std::string> expected(static_cast<size_t>(backs), "");
    expected.insert(expected.end(), faces.begin(), faces.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Types(view), expected);
    EXPECT_EQ(view.hiddenTiles, covered);
    EXPECT_EQ(static_cast<int>(view.tiles.size()) + view.hiddenTiles, loose);
}

TEST_F(PlayerViewTest, TypesItMustNotSeeDoNotChangeItsViewOrItsPlan) {
    Deal(18, 4);
    const capy::PlayerView before = capy::Observe(world(), *scene);
    // Every covered or face-down tile becomes a type no face-up tile has.
    int scrambled = 0;
    for (capy::Brick* b : board->GetAllActiveBricks()) {
        glm::vec2 at;
        if (capy::PressReaches(world(), *b, at) && b->transform().up().y > 0.5f) continue;
        // Built by appending: GCC 12 -O3 warns falsely (-Wrestrict) on "9" + a temporary, and on
        // assigning "9" to a string that already holds text.
        std::string index(1, '9');
        index += std::to_string(scrambled++ % 90);
        b->index = std::move(index);
    }
    ASSERT_GT(scrambled, 10);
    const capy::PlayerView after = capy::Observe(world(), *scene);
    ASSERT_EQ(after.tiles.size(), before.tiles.size());
    for (size_t i = 0; i < before.tiles.size(); ++i) {
        EXPECT_EQ(after.tiles[i].type, before.tiles[i].type) << i;
        EXPECT_EQ(after.tiles[i].screenPoint, before.tiles[i].screenPoint) << i;
    }
    EXPECT_EQ(after.hiddenTiles, before.hiddenTiles);
    for (capy::SolverMode mode : {capy::SolverMode::Free, capy::SolverMode::Videos})
        EXPECT_EQ(capy::PlanNext(after, mode), capy::PlanNext(before, mode));
}

TEST_F(PlayerViewTest, ATileStandingOnItsSideIsInSightOnlyAsABack) {
    Deal(2, 1);
    // A face-up tile is stood on its edge against the back wall, its face to the wall, as tiles
    // come to rest there, and held.
    capy::Brick* tile = nullptr;
    glm::vec2 at;
    for (capy::Brick* b : board->GetAllActiveBricks())
        if (capy::PressReaches(world(), *b, at) && b->transform().up().y > 0.5f) tile = b;
    ASSERT_NE(tile, nullptr);
    eng::Rigidbody* body = tile->brickPhysics->body();
    body->SetIsKinematic(true);
    body->MovePosition({3.24f, 0.1f, -3.65f});
    body->MoveRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    world().TickFrames(3);
    ASSERT_LT(std::abs(tile->transform().up().y), 0.1f);

    const capy::PlayerView view = capy::Observe(world(), *scene);
    ASSERT_TRUE(capy::PressReaches(world(), *tile, at));
    const auto seen = std::find_if(view.tiles.begin(), view.tiles.end(),
                                   [&at](const capy::SeenTile& t) { return t.screenPoint == at; });
    ASSERT_NE(seen, view.tiles.end()) << "the tile on its side is not in sight";
    EXPECT_EQ(seen->type, "") << "only its edge shows";
}

}  // namespace
}  // namespace gametest
