// BrickManager: tools and tool pickups.
#include "engine/core/log.h"
#include "puzzle/brick_manager.h"
#include "puzzle/item_brick.h"

namespace capy {

void BrickManager::GetTool(ItemBrick*) { eng::Log::Warning("[BrickManager] 道具尚未实现"); }

void BrickManager::ReSetItemBrick(ItemBrick*) {}

}  // namespace capy
