// A deep pile of the game's tiles in the game's board comes to rest: most tiles asleep and the rest
// nearly still within a bounded time, none pressed into the floor or out of the box.
#include <cstdint>
#include <cstring>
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
    PileSettlingTest() { Build(); }
    void Build() {
        capy::RegisterPuzzleTemplates();
        physics = &world().AddSystem<eng::PhysicsWorld>(world());
        capy::BuildBoard(world(), kArea);
        tiles.clear();
    }
    // FNV-1a over every tile's pose bits and whether it sleeps.
    uint64_t PoseHash() const {
        uint64_t h = 1469598103934665603ull;
        for (const eng::Rigidbody* rb : tiles) {
            const glm::vec3 p = rb->position();
            const glm::quat q = rb->gameObject()->transform().rotation();
            const float f[8] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z, rb->IsSleeping() ? 1.0f : 0.0f};
            unsigned char bytes[sizeof f];
            std::memcpy(bytes, f, sizeof f);
            for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
        }
        return h;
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

// Exact replays rest on this: the same deal into a fresh world, with the tiles' wake-up pushes
// drawn from the world's seeded random, lands every tile on the same bits.
TEST_F(PileSettlingTest, TheSamePileSettlesTheSameWayTwice) {
    uint64_t hashes[2] = {0, 0};
    for (int run = 0; run < 2; ++run) {
        if (run > 0) {
            ResetWorld();
            Build();
        }
        DropPile(250);
        const uint64_t start = PoseHash();
        for (int step = 0; step < 4 * 50; ++step) Tick(0.02f);
        hashes[run] = PoseHash();
        EXPECT_NE(hashes[run], start);
        EXPECT_GT(Asleep(), 0) << "the pile should have begun to sleep";
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}

}  // namespace
