/*
 * Deals a level's bricks in two coroutines, an outer one that prepares and waits and an inner one
 * that drops tiles. The outer one builds one list entry per tile from the config, sorts it by
 * spawn weight and starts the dealer animation; the inner one walks that list layer by layer, from
 * the lowest height offset index up. Both share undealt_, the number of tiles still to come, and
 * currentLayerPositions, which keeps tiles of one layer apart. The deal counts as running until
 * the layers are done and the animation has stopped.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "puzzle/brick.h"
#include "puzzle/brick_config.h"
#include "puzzle/brick_manager.h"

namespace capy {

// The layers run as a routine with a handle of its own, so both handles are stopped before a new
// deal starts; two deals at once would share undealt_ and currentLayerPositions.
void BrickManager::BeginDeal() {
    // Only one deal at a time, also when there is no parent for ClearAllBricks to stop routines by.
    StopCoroutine(dealLayers_);
    StopCoroutine(deal_);
    deal_ = StartCoroutine(SpawnBricksRoutine());
}

bool BrickManager::IsDealing() const {
    return deal_ && !world().RoutineFinished(deal_.id);
}

eng::Routine BrickManager::SpawnBricksRoutine() {
    const std::shared_ptr<const BrickConfig> config = brickConfig;
    undealt_ = 0;
    if (!config) {
        eng::Log::Error("未设置砖块配置！");
        co_return;
    }
    undealt_ = std::max(config->totalBricks(), 0);
    // The entries are raw pointers into the config's types. The shared_ptr held here, and the copy
    // passed to SpawnBricksInLayers, keep them valid across the waits.
    std::vector<const BrickType*> bricks;
    bricks.reserve(static_cast<size_t>(std::max(config->totalBricks(), 0)));
    for (const auto& type : config->brickTypes) {
        if (!type) continue;
        for (int i = 0; i < type->count; ++i) bricks.push_back(&*type);
    }
    // Every face of the level is asked for before the first tile falls: while drawing they decode on
    // worker threads meanwhile, and without drawing only their sizes are read.
    for (const auto& type : config->brickTypes)
        if (type) type->LoadIcon();
    eng::Log::Info("bricksToSpawn: " + std::to_string(bricks.size()));
    SortBySpawnWeight(bricks, world().random());
    eng::Log::Info("sortedBricks: " + std::to_string(bricks.size()));
    const int actualCount = config->totalBricks();
    eng::Log::Info("actualCount: " + std::to_string(actualCount));

    eng::Animation* dealer = dealerAnimation.get();
    if (dealer && dealer->clip()) {
        dealer->Rewind();
        dealer->Play();
    }
    dealLayers_ = StartCoroutine(SpawnBricksInLayers(config, std::move(bricks), actualCount));
    while (dealLayers_ && !world().RoutineFinished(dealLayers_.id)) co_await eng::NextFrame();
    while (true) {
        // The animation is fetched again after every wait, since it may have been destroyed in the
        // meantime.
        dealer = dealerAnimation.get();
        if (!dealer || !dealer->clip() || !dealer->isPlaying()) break;
        co_await eng::NextFrame();
    }
}

// Lower weights come first and so are dealt first. Each entry draws its random key once, before
// sorting, because a comparison that drew anew would give no consistent order. Weights 2, 1, 1
// with keys 0.3, 0.8, 0.1 give the third entry, then the second, then the first.
void BrickManager::SortBySpawnWeight(std::vector<const BrickType*>& list, eng::RandomSource& random) {
    struct Keyed {
        const BrickType* type;
        float key;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(list.size());
    for (const BrickType* t : list) keyed.push_back({t, random.Value()});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.type->spawnWeight != b.type->spawnWeight) return a.type->spawnWeight < b.type->spawnWeight;
        return a.key < b.key;
    });
    for (size_t i = 0; i < list.size(); ++i) list[i] = keyed[i].type;
}

// Percentages are fractions of the whole, and the last layer takes what rounding left over,
// provided it has an entry. With 90 tiles, three layers and shares 0.25, 0.5, 0.25, the first gets
// 22 (22.5 to even), the second 45 and the last 23.
std::vector<int> BrickManager::SplitIntoLayers(int actualCount) const {
    std::vector<int> perLayer(static_cast<size_t>(std::max(layerCount, 0)), 0);
    int remaining = std::max(actualCount, 0);
    const int shares = std::min(layerCount, static_cast<int>(layerBrickPercentages.size()));
    for (int i = 0; i < shares; ++i) {
        int count;
        if (i == layerCount - 1) {
            count = remaining;
        } else {
            // Single-precision product, halves to the even neighbour (the default rounding mode).
            const float share = layerBrickPercentages[i] * static_cast<float>(actualCount);
            count = static_cast<int>(std::nearbyint(share));
        }
        // Shares that add up to more than the whole (or are negative) never deal tiles that are not there.
        count = std::clamp(count, 0, remaining);
        perLayer[i] = count;
        remaining -= count;
    }
    return perLayer;
}

eng::Routine BrickManager::SpawnBricksInLayers(std::shared_ptr<const BrickConfig> config,
                                               std::vector<const BrickType*> sorted, int actualCount) {
    const std::vector<int> bricksPerLayer = SplitIntoLayers(actualCount);
    int bricksSpawned = 0;
    bool warnedSpeed = false;
    for (int layer = 0; layer < layerCount; ++layer) {
        currentLayerPositions.clear();
        const float height = baseHeight + layerHeightOffset * static_cast<float>(layer);
        for (int n = 0; n < bricksPerLayer[layer]; ++n) {
            // The sorted list leaves out null types, so it may be shorter than the planned count.
            if (bricksSpawned >= static_cast<int>(sorted.size())) break;
            // The curve is read at the progress through the whole deal, not the layer: tile 45 of
            // 90, counted from zero, reads it at 0.5. The division is sound because a count of
            // zero gives empty layers.
            float speed =
                spawnSpeedCurve.Evaluate(static_cast<float>(bricksSpawned) / static_cast<float>(actualCount));
            // Written as a negation so that a NaN from the curve is caught too; the speed is a
            // divisor below.
            if (!(speed > 0.0f)) {
                if (!warnedSpeed)
                    eng::Log::Warning("[BrickManager] spawnSpeedCurve 的速度不大于 0，按 1 处理");
                warnedSpeed = true;
                speed = 1.0f;
            }
            const glm::vec3 position = FindValidSpawnPosition(height);
            const BrickType& type = *sorted[static_cast<size_t>(bricksSpawned)];
            eng::GameObject* obj = nullptr;
            if (type.brickTemplate) {
                obj = eng::Instantiate(type.brickTemplate, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                       bricksParent.get());
            } else {
                eng::Log::Warning("[BrickManager] 砖块 " + type.index + " 没有模板");
            }
            if (Brick* brick = obj ? obj->GetComponent<Brick>() : nullptr) {
                brick->Initialize(type.index, type.LoadIcon());
                AddBrickToList(brick);
                if (world().random().Value() < config->reversePercent / 100.0f) brick->ReverseBack();
            }
            // Position, count and undealt_ advance even if no tile was made, so the deal still
            // runs to its end.
            currentLayerPositions.push_back(position);
            ++bricksSpawned;
            undealt_ = std::max(undealt_ - 1, 0);
            // With 3 s for 60 tiles and a speed of 2, the wait is 3 / 60 / 2 = 0.025 s.
            co_await eng::WaitSeconds(totalSpawnDuration / static_cast<float>(actualCount) / speed);
        }
        if (layer < layerCount - 1) co_await eng::WaitSeconds(layerDelay);
    }
}

// Returns the first random spot at least minBrickDistance from the layer's other tiles, or else
// the roomiest one tried. With a distance of 1 and three tries clearing 0.4, 0.7 and 0.6, the
// second wins. Without any attempts the result is the zero vector, not a point in the spawn area.
glm::vec3 BrickManager::FindValidSpawnPosition(float h) {
    glm::vec3 best(0.0f);
    float bestClearance = 0.0f;
    if (maxPositionAttempts <= 0) return best;
    eng::RandomSource& random = world().random();
    const glm::vec3 origin = transform().position() + spawnAreaCenter;
    const float halfX = spawnAreaSize.x * 0.5f;
    const float halfZ = spawnAreaSize.y * 0.5f;
    for (int attempt = 0; attempt < maxPositionAttempts; ++attempt) {
        const float x = random.Range(-halfX, halfX);
        const float jitter = random.Range(-heightRandomness, heightRandomness);
        const float z = random.Range(-halfZ, halfZ);
        const glm::vec3 candidate = origin + glm::vec3(x, h + jitter, z);
        // With no tile in the layer yet this value stands, and the first candidate is taken.
        float clearance = std::numeric_limits<float>::max();
        for (const glm::vec3& p : currentLayerPositions)
            clearance = std::min(clearance, glm::length(glm::vec2(candidate.x - p.x, candidate.z - p.z)));
        if (clearance > bestClearance || currentLayerPositions.empty()) {
            best = candidate;
            bestClearance = clearance;
            if (clearance >= minBrickDistance) return candidate;
        }
    }
    return best;
}

}  // namespace capy
