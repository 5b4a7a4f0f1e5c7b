#pragma once
// The puzzle's templates and level assets, registered by resource path for the scene code:
//   "Prefabs/Brick"        a tile: box 1 x 0.3 x 1 with its face on top, collider, body, tile
//                          physics, Brick, and a tap clip on its "Visual" child; layer "Brick"
//   "Prefabs/FlashEffect"  the elimination effect: the tile's face, growing, on a FlashEffect
//   "Prefabs/ItemBrick"    the tool pickup: a tile-sized gift box ("Bricks/pickup" on top) with
//                          collider, body, tile physics and ItemBrick; layer "Brick"
//   "Prefabs/Board"        the floor and four walls around the default 10 x 6 dealing rectangle;
//                          layer "Board". Put it where the BrickManager stands (same origin).
// and Resources::Load<BrickConfig>("Levels/level_01").
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "puzzle/brick_config_list.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace capy {

class BrickConfig;

inline constexpr int kBrickLayer = 8;            // "Brick"
inline constexpr int kBoardLayer = 10;           // "Board"
inline constexpr float kBoardFloorTop = -0.4f;   // floor top below the board's origin, units
inline constexpr float kBoardWallGap = 0.8f;     // from the rectangle's edge to a wall's inner face
inline constexpr float kBoardWallHeight = 8.0f;  // above the floor; the top layer deals at 4

// Defines the layers, registers the templates and the level-asset loader. Safe to call again.
void RegisterPuzzleTemplates();
// A board (floor and walls) for a dealing rectangle of `size` (x by z) centred at `center`
// (relative to the board's origin), as "Prefabs/Board" builds it for the defaults.
eng::GameObject* BuildBoard(eng::World& world, glm::vec2 size = {10.0f, 6.0f},
                            glm::vec3 center = glm::vec3(0.0f));
// Level assets "Levels/level_01", "Levels/level_02", ... up to the first one missing; a file that
// is there but cannot be read is listed as BrickConfig::Unreadable.
std::vector<std::shared_ptr<BrickConfig>> LoadBrickConfigs();
// The same levels, each read when the board first asks for it.
BrickConfigList ShippedLevelList();
// How many levels LoadBrickConfigs finds, without reading them: the last level a save may hold.
int ShippedLevelCount();

}  // namespace capy
