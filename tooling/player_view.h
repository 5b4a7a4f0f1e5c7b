#pragma once
// PlayerView: what a player sees of the puzzle scene at one moment, and nothing more. The solver
// plans on this view only, so it cannot cheat:
//   - a tile on the board shows its type only when it lies face up and the pointer at the centre of
//     its top face reaches it (nothing covers it); a face-down tile shows its back (no type); a
//     covered tile is not in the view at all, only in the count of hidden tiles;
//   - the slot bar shows the type of every tile that stands (or flies) face up in it;
//   - the clock, the tool buttons with their badges and locks, the locked slots, the pickups lying
//     in reach, the panel that is open, and whether anything still moves.
// Observe reads the scene through the same screen points and picker a press would use.
#include <array>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/ref.h"
#include "puzzle/eliminate_area_state.h"

namespace eng {
class World;
}  // namespace eng

namespace capy {

class Brick;
class PuzzleScene;

inline constexpr int kViewSlots = kSlotCount;  // the slot bar's
inline constexpr int kViewTools = 4;           // magnet, shuffle, clear, reverse

struct SeenTile {
    glm::vec2 screenPoint{0.0f};  // where a press reaches it (top face centre), logical pixels, y up
    std::string type;             // the face's type code; empty for a tile lying face down
    float height = 0.0f;          // world height of its top face: high tiles lie over others
};

struct SeenTool {
    bool unlocked = false;  // the button shows (not the locked look)
    int charges = 0;        // the badge; 0 shows the video badge
    glm::vec2 button{0.0f};
    bool resting = false;  // the player's own memory: pressed a moment ago, not worth pressing again yet
};

struct PlayerView {
    enum class Panel { None, UnlockTip, ToolOffer, Pause, Result, Dialog };

    bool running = false;  // the level clock runs and there is no result
    Panel panel = Panel::None;
    bool videoPlaying = false;  // a rewarded video is on screen
    bool dealing = false;       // tiles are still being dealt
    bool toolBusy = false;      // a shuffle or a clear is still animating
    bool barMoving = false;     // tiles still fly into, along or out of the bar
    float timeLeft = 0.0f;      // seconds on the clock

    // The bar as it will stand once every tap made so far has landed (what the player tapped),
    // slot 0 first: a type code, or empty. Locked slots hold nothing.
    std::array<std::string, kViewSlots> bar{};
    std::array<bool, kViewSlots> locked{};
    bool barUnread = false;          // a tile on its way into the bar still shows its back
    int freeOnScreen = 0;            // open slots with no tile standing in them on screen
    int tapsAllowed = 0;             // taps the tap-rate window still takes now
    glm::vec2 nextLockedSlot{0.0f};  // where to press to ask for a slot video (when one is locked)
    bool unlockAsked = false;        // the player's own memory: a slot video was asked for a moment ago

    std::vector<SeenTile> tiles;     // the tiles a press can reach, face up or down
    int hiddenTiles = 0;             // tiles on the board that are covered, or still moving
    int settlingTiles = 0;           // of those, tiles a press would reach that still move
    bool settleWaited = false;       // the player's own memory: waited a while for them already
    std::vector<glm::vec2> pickups;  // gift tiles in reach
    std::array<SeenTool, kViewTools> tools{};

    // Open slots of `bar` that hold no tile.
    int FreeSlots() const;
    // Open slots.
    int OpenSlots() const;
    // Tiles of `type` in `bar`.
    int InBar(const std::string& type) const;
};

// Reads the view of `scene` in `world` (its camera, picker, board, level controller and panels).
PlayerView Observe(eng::World& world, PuzzleScene& scene);

// The screen point of a tile's top face centre, and whether a press there reaches the tile itself.
bool PressReaches(eng::World& world, const Brick& brick, glm::vec2& screenPoint);
// True when the tile lies still enough to aim at (asleep, or slower than a fifth of a unit a
// second): tiles settling after a fall creep for a while, and a player does not tap a moving one.
bool LiesStill(const Brick& brick);

}  // namespace capy
