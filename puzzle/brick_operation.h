#pragma once
// BrickOperation: one timed step of the slot bar's animation (a tile flying in, shifting, being
// eliminated or closing up), planned by the board when a tap is accepted and played by its runner.
#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "puzzle/eliminate_area_state.h"

namespace capy {

enum class BrickOperationType : int32_t {
    Move = 0,       // the tapped tile flies from the board into its slot
    Shift = 1,      // a tile in the bar moves one slot on to make room
    Eliminate = 2,  // a tile of a completed triple plays its elimination and is destroyed
    Return = 3,     // never planned; ends as soon as it starts
    Rearrange = 4,  // a tile closes up towards slot 0 after an elimination
};

// The member's name ("Move", ...); "Unknown" for other values.
const char* ToString(BrickOperationType type);

class BrickOperation {
public:
    BrickOperation() = default;
    // startTime is seconds on the runner's clock, duration seconds (0.4 for moves, 1 for eliminations).
    BrickOperation(BrickRef targetBrick, BrickOperationType operationType, glm::vec3 targetPosition,
                   int targetSlot, float startTime, float duration);

    BrickRef& TargetBrick() { return targetBrick_; }
    const BrickRef& TargetBrick() const { return targetBrick_; }
    BrickOperationType& OperationType() { return operationType_; }
    BrickOperationType OperationType() const { return operationType_; }
    glm::vec3& TargetPosition() { return targetPosition_; }
    const glm::vec3& TargetPosition() const { return targetPosition_; }
    int& TargetSlot() { return targetSlot_; }
    int TargetSlot() const { return targetSlot_; }
    float& StartTime() { return startTime_; }
    float StartTime() const { return startTime_; }
    float& Duration() { return duration_; }
    float Duration() const { return duration_; }
    // StartTime + Duration.
    float EndTime() const { return startTime_ + duration_; }
    // Eliminate only: which planned triple the tile belongs to (the three tiles of a triple share
    // it, so the triple sounds once); 0 for the other types.
    int& Triple() { return triple_; }
    int Triple() const { return triple_; }

    // Replaces where the tile ends up.
    void UpdateTarget(glm::vec3 newPosition, int newSlot);
    // "操作类型: Move, 目标位置: 2, 开始时间: 0.40s"
    std::string ToString() const;

private:
    BrickRef targetBrick_;
    BrickOperationType operationType_ = BrickOperationType::Move;
    glm::vec3 targetPosition_{0.0f};
    int targetSlot_ = -1;
    float startTime_ = 0.0f;
    float duration_ = 0.0f;
    int triple_ = 0;
};

}  // namespace capy
