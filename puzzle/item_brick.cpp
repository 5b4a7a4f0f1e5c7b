#include "puzzle/item_brick.h"

#include "puzzle/brick_manager.h"

namespace capy {

void ItemBrick::Initialize(BrickManager* board) {
    brickManager = board;
}

void ItemBrick::OnPointerDown(const eng::PointerEventData&) {
    if (BrickManager* board = brickManager.get()) board->OnItemBrickClicked(this);
}

}  // namespace capy
