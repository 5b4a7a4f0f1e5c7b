#pragma once
// The game's state as one number, for exact replays: two runs that hash alike after every frame
// played the same game. It covers the active scene, the saved progress (power, tickets, level,
// capybaras owned, the stand-alone power count) and, in the puzzle, the level clock (to the
// millisecond), whether it runs, the result, both slot bars (type codes, locks), the tool charges
// and every tile and pickup in play (type code and position rounded to millimetres, in dealing
// order). The player's id and the dates are left out: they are drawn from the system, not played.
#include <cstdint>

namespace eng {
class World;
}

namespace capy {

// FNV-1a (64 bits) over the state above.
uint64_t GameStateHash(eng::World& world);

}  // namespace capy
