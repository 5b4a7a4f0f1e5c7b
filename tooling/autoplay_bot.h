#pragma once
// AutoplayBot: the game's bot for --autoplay in the puzzle scene. It is the solver
// (game/solver_bot.h) taking every video offer: it reads only what a player sees, plans over the
// slot bar and uses the tools, slot videos and pickups, pressing tiles and buttons at their screen
// points through the same pointer path as the mouse, at a player's pace.
#include <glm/vec2.hpp>

#include "host/game_hooks.h"
#include "tooling/solver_bot.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace capy {

class Brick;

class AutoplayBot {
  public:
    // One frame's turn: maybe one press through `ctx`.
    void Step(eng::World& world, AutoplayContext& ctx) { solver_.Step(world, ctx); }
    const SolverBot& solver() const { return solver_; }

    // The screen point (logical pixels, y up) of a tile's top face centre, and whether the picker
    // there answers the tile itself.
    static bool Reachable(eng::World& world, const Brick& brick, glm::vec2& screenPoint);
    // The centre of an interface element on the screen.
    static glm::vec2 ScreenCentre(const eng::GameObject& element);

  private:
    SolverBot solver_{SolverMode::Videos};
};

// The report of a puzzle run: result, level, tickets (save data), time left (level clock).
RunReport PuzzleRunReport(eng::World& world);

}  // namespace capy
