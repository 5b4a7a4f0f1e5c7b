// Random play on a real board (taps, the four tools, their videos, slot videos, restarts, waits of
// any length), seed by seed: whenever nothing moves, the logical and the display bar agree, every
// tile out of play stands in the slot that holds it, and no tile stands in a slot counted as free.
// Tiles have no bodies, so thousands of frames per seed stay cheap; each batch of seeds is its own
// test so the batches run side by side.
#include <functional>
#include <random>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/templates.h"
#include "publishing/ad_mgr.h"
#include "puzzle/brick_config.h"
#include "puzzle/puzzle_templates.h"
#include "tests/puzzle/board_fixture.h"

namespace capytest {
namespace {

constexpr int kSeedsPerBatch = 25;
constexpr int kBatches = 10;  // 250 seeds
constexpr int kActionsPerSeed = 150;

// Pays each video after its own delay of game time, as a store's video would.
class DelayedVideoSDK : public ORN::ADFrame::ADSDK {
  public:
    void Reward(std::function<void()> rewardSuccess) override {
        pending.push_back({world().time().time + delay, std::move(rewardSuccess)});
    }
    void Update() override {
        std::vector<Pending> due;
        std::erase_if(pending, [&](Pending& p) {
            if (p.at > world().time().time) return false;
            due.push_back(std::move(p));
            return true;
        });
        for (Pending& p : due) p.reward();
    }
    struct Pending {
        double at;
        std::function<void()> reward;
    };
    std::vector<Pending> pending;
    double delay = 1.0;
};

class RandomPlayTest : public BoardTest, public ::testing::WithParamInterface<int> {
  protected:
    RandomPlayTest() {
        capy::RegisterPuzzleTemplates();
        eng::Templates::Register("Test/PlainBrick", [](eng::World& w) {
            eng::GameObject* o = w.CreateObject("PlainBrick");
            o->AddComponent<capy::Brick>();
            return o;
        });
        sdk = ORN::ADFrame::ADMgr::Instance()->gameObject()->AddComponent<DelayedVideoSDK>();
        ORN::ADFrame::ADMgr::CurSDK() = sdk;
        nlohmann::ordered_json j;
        j["brickTypes"] = nlohmann::ordered_json::array();
        for (int t = 0; t < 4; ++t)
            j["brickTypes"].push_back({{"icon", ""}, {"brickTemplate", "Test/PlainBrick"}, {"count", 6}});
        j["reversePercent"] = 25;
        board->brickConfigs = {capy::BrickConfig::FromJson(j, "random-play")};
        board->brickConfig = board->brickConfigs[0];
        // A short deal keeps most of the frames for play.
        board->totalSpawnDuration = 1.0f;
        board->layerDelay = 0.2f;
        board->initialMagnetCount = board->initialShuffleCount = board->initialClearCount =
            board->initialReverseCount = 1;
        board->InitializeToolCounts();
    }

    // Nothing is planned, playing, dealing or animating, and no tile moved over one more frame.
    bool AtRest() {
        if (board->SlotBarBusy() || board->isProcessingElimination || board->IsDealing()) return false;
        std::vector<glm::vec3> before;
        const std::vector<capy::Brick*> live = board->GetAllActiveBricks();
        for (capy::Brick* b : live) before.push_back(b->transform().position());
        Tick();
        if (board->SlotBarBusy() || board->GetAllActiveBricks().size() != live.size()) return false;
        for (size_t i = 0; i < live.size(); ++i)
            if (glm::length(live[i]->transform().position() - before[i]) > 1e-5f) return false;
        return true;
    }

    // The rules, checked at rest. Returns the first broken one (empty when all hold).
    std::string Broken() {
        std::ostringstream why;
        if (Logical() != Display())
            why << "bars differ: logical " << Logical() << " display " << Display() << "; ";
        for (int i = 0; i < capy::kSlotCount; ++i) {
            if (board->currentState->Bricks()[i].get() != board->eliminateAreaBricks[i].get())
                why << "slot " << i << " holds different tiles; ";
            const capy::Brick* shown = board->eliminateAreaBricks[i].get();
            if (shown && glm::length(shown->transform().position() - Anchor(i)) > 1e-3f)
                why << "slot " << i << "'s tile is not at its slot; ";
        }
        for (capy::Brick* b : board->GetAllActiveBricks()) {
            int shownIn = -1, count = 0;
            for (int i = 0; i < capy::kSlotCount; ++i)
                if (board->eliminateAreaBricks[i].get() == b) shownIn = i, ++count;
            if (count > 1) why << "a tile is shown in " << count << " slots; ";
            if (!b->isClickable && shownIn < 0) why << "a tile out of play stands in no slot; ";
            if (b->isClickable && shownIn >= 0) why << "a tile in the bar is still in play; ";
            for (int i = 0; i < capy::kSlotCount; ++i) {
                const bool standsHere = glm::length(b->transform().position() - Anchor(i)) < 1e-3f;
                if (standsHere && shownIn != i) why << "a tile stands in slot " << i << ", counted free; ";
            }
        }
        return why.str();
    }

    // One random action of a player, or a pause.
    void Act(std::mt19937& rng) {
        auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
        const int roll = pick(100);
        if (roll < 62) {
            std::vector<capy::Brick*> loose;
            std::vector<capy::Brick*> matching;  // taps that grow a triple make eliminations overlap
            for (capy::Brick* b : board->GetAllActiveBricks()) {
                if (!b->IsInteractable() || board->IsInEliminateArea(b)) continue;
                loose.push_back(b);
                for (const capy::BrickRef& held : board->currentState->Bricks())
                    if (held && held->index == b->index) {
                        matching.push_back(b);
                        break;
                    }
            }
            auto& from = (!matching.empty() && pick(2) == 0) ? matching : loose;
            if (!from.empty()) from[static_cast<size_t>(pick(static_cast<int>(from.size())))]->HandlePress();
        } else if (roll < 84) {
            switch (pick(4)) {
                case 0:
                    board->UseMagnet();
                    break;
                case 1:
                    board->UseShuffleTool();
                    break;
                case 2:
                    board->UseClearTool();
                    break;
                default:
                    board->UseReverse();
                    break;
            }
        } else if (roll < 90) {
            board->UnlockPosition();
        } else if (roll < 92) {
            board->RestartGame();
        } else {
            TickFrames(pick(90));  // a pause of up to 1.5 s
        }
        sdk->delay = 0.05 * (1 + pick(40));
        TickFrames(pick(14));  // 0 to 0.22 s until the next press
    }

    DelayedVideoSDK* sdk = nullptr;
};

TEST_P(RandomPlayTest, AtRestBothBarsAgreeAndNoTileStandsInAFreeSlot) {
    int restsDuringPlay = 0;
    for (int n = 0; n < kSeedsPerBatch; ++n) {
        const uint32_t seed = static_cast<uint32_t>(GetParam() * kSeedsPerBatch + n + 1);
        SCOPED_TRACE("seed " + std::to_string(seed));
        world().random().Seed(seed);
        std::mt19937 rng(seed);
        board->RestartGame();
        for (int a = 0; a < kActionsPerSeed; ++a) {
            Act(rng);
            if (!AtRest()) continue;
            ++restsDuringPlay;
            const std::string broken = Broken();
            ASSERT_TRUE(broken.empty()) << "after action " << a << ": " << broken;
        }
        // However play ended, it comes to rest, and the rules hold then.
        bool rest = false;
        for (int f = 0; f < 60 * 30 && !rest; ++f) {
            rest = AtRest();
            if (!rest) Tick();
        }
        ASSERT_TRUE(rest) << "still moving 30 s after the last action";
        const std::string broken = Broken();
        ASSERT_TRUE(broken.empty()) << "at the end: " << broken;
    }
    // The rules were also checked in the middle of play, not only once it had ended.
    EXPECT_GE(restsDuringPlay, kSeedsPerBatch);
}

INSTANTIATE_TEST_SUITE_P(SeedBatches, RandomPlayTest, ::testing::Range(0, kBatches));

}  // namespace
}  // namespace capytest
