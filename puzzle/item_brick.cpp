/*
 * Passes a press on the pickup to its board, and ignores it when no board is left or presses are
 * held.
 */
#include "puzzle/item_brick.h"

#include "puzzle/brick_manager.h"

namespace capy {

void ItemBrick::Initialize(BrickManager* board) {
    brickManager = board;
}

void ItemBrick::OnPointerDown(const eng::PointerEventData&) {
    BrickManager* board = brickManager.get();
    if (board && !board->PressesHeld()) board->OnItemBrickClicked(this);
}

}  // namespace capy
