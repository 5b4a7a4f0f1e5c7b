/*
 * Builds, retargets and prints one timed step of the slot bar's animation. It holds data only, so
 * whoever plays the step reads its times and target from here.
 */
#include "puzzle/brick_operation.h"

#include <cstdio>
#include <utility>

namespace capy {

const char* ToString(BrickOperationType type) {
    switch (type) {
        case BrickOperationType::Move: return "Move";
        case BrickOperationType::Shift: return "Shift";
        case BrickOperationType::Eliminate: return "Eliminate";
        case BrickOperationType::Return: return "Return";
        case BrickOperationType::Rearrange: return "Rearrange";
    }
    return "Unknown";
}

BrickOperation::BrickOperation(BrickRef targetBrick, BrickOperationType operationType, glm::vec3 targetPosition,
                               int targetSlot, float startTime, float duration)
    : targetBrick_(std::move(targetBrick)),
      operationType_(operationType),
      targetPosition_(targetPosition),
      targetSlot_(targetSlot),
      startTime_(startTime),
      duration_(duration) {}

// Start time and duration stay as they are, so a retargeted step still ends at the same EndTime.
void BrickOperation::UpdateTarget(glm::vec3 newPosition, int newSlot) {
    targetPosition_ = newPosition;
    targetSlot_ = newSlot;
}

std::string BrickOperation::ToString() const {
    char time[32];
    // Two decimals, so 0.4 prints as 0.40; snprintf cuts a longer number to the buffer instead of
    // overrunning it.
    std::snprintf(time, sizeof time, "%.2f", startTime_);
    // The capy:: prefix is needed because a plain ToString here would find this member and not the
    // free function.
    return std::string("操作类型: ") + capy::ToString(operationType_) + ", 目标位置: " + std::to_string(targetSlot_) +
           ", 开始时间: " + time + "s";
}

}  // namespace capy
