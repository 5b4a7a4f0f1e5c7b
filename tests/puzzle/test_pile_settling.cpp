// A deep pile of the game's tiles in the game's board comes to rest: most tiles asleep and the rest
// nearly still within a bounded time, none pressed into the floor or out of the box.
#include <random>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/templates.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "puzzle/puzzle_templates.h"
#include "tests/support/test_world.h"

namespace {

class PileSettlingTest : public capytest::TestWorld {
  protected:
    PileSettlingTest() {
        capy::RegisterPuzzleTemplates();
        physics = &world().AddSystem<eng::PhysicsWorld>(world());
        capy::BuildBoard(world(), kArea);
    }
    // `count` tiles in layers of 100 at random spots, 0.35 apart from 0.5 up, flat and awake: the
    // layers overlap one another, as after a deal that has run on.
    void DropPile(int count) {
        const eng::TemplateBuilder* brick = eng::Templates::Find("Prefabs/Brick");
        ASSERT_NE(brick, nullptr);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(-kArea.x * 0.5f, kArea.x * 0.5f),
            z(-kArea.y * 0.5f, kArea.y * 0.5f);
        for (int i = 0; i < count; ++i) {
            const glm::vec3 at{x(rng), 0.5f + 0.35f * static_cast<float>(i / 100), z(rng)};
            eng::GameObject* o = eng::Instantiate(*brick, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            ASSERT_NE(o, nullptr);
            tiles.push_back(o->GetComponent<eng::Rigidbody>());
            ASSERT_NE(tiles.back(), nullptr);
        }
    }
    int Asleep() const {
        int n = 0;
        for (const eng::Rigidbody* rb : tiles) n += rb->IsSleeping() ? 1 : 0;
        return n;
    }
    float MeanSpeed() const {
        float sum = 0.0f;
        for (const eng::Rigidbody* rb : tiles) sum += glm::length(rb->velocity());
        return sum / static_cast<float>(tiles.size());
    }

    static constexpr glm::vec2 kArea{7.0f, 6.0f};
    eng::PhysicsWorld* physics = nullptr;
    std::vector<eng::Rigidbody*> tiles;
};

TEST_F(PileSettlingTest, ADeepPileComesToRest) {
    DropPile(600);
    for (int step = 0; step < 20 * 50; ++step) Tick(0.02f);  // 20 s of 50 Hz steps
    EXPECT_GE(Asleep(), static_cast<int>(tiles.size()) * 7 / 10) << "mean speed " << MeanSpeed();
    EXPECT_LT(MeanSpeed(), 0.05f);
    for (const eng::Rigidbody* rb : tiles) {
        const glm::vec3 p = rb->position();
        // A tile lying on the floor has its centre 0.15 above it; deeper means pressed into it.
        ASSERT_GT(p.y, capy::kBoardFloorTop + 0.1f) << "pressed into the floor";
        ASSERT_LT(glm::abs(p.x), kArea.x * 0.5f + capy::kBoardWallGap) << "out of the box";
        ASSERT_LT(glm::abs(p.z), kArea.y * 0.5f + capy::kBoardWallGap) << "out of the box";
    }
}

}  // namespace
