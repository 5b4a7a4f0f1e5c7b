#pragma once
// AutoplayBot: plays the puzzle scene through the same pointer path as a person. Every few frames,
// when the level runs, nothing is being dealt and the tap-rate window would take a tap, it picks a
// tile and taps its projected screen point:
//   1. a type already in the slot bar (most tiles first) that has a reachable tile, when the bar
//      can still finish its triple afterwards;
//   2. else the type with the most reachable tiles, when three slots are free;
//   3. else a face-down tile, when three slots are free;
//   4. stuck: the magnet, then the clear tool, then a locked slot (a video opens it), else the
//      least bad tap (after 5 s of waiting, even one that loses the level).
// A tile is reachable when the picker at its top face's screen point answers that tile itself, so
// covered tiles are skipped. Open offers are answered (videos taken), pauses resumed.
#include <glm/vec2.hpp>

#include "app/game_hooks.h"
#include "engine/core/ref.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace capy {

class Brick;
class PuzzleScene;

class AutoplayBot {
  public:
    int tapEveryFrames = 6;  // frames between two decisions (0.1 s at 60 frames a second)

    // One frame's turn: maybe one tap through `ctx`.
    void Step(eng::World& world, AutoplayContext& ctx);

    // The screen point (logical pixels, y up) of a tile's top face centre, and whether the picker
    // there answers the tile itself.
    static bool Reachable(eng::World& world, const Brick& brick, glm::vec2& screenPoint);
    // The centre of an interface element on the screen.
    static glm::vec2 ScreenCentre(const eng::GameObject& element);

  private:
    bool AnswerPanels(PuzzleScene& scene, AutoplayContext& ctx);
    bool PlayTile(eng::World& world, PuzzleScene& scene, AutoplayContext& ctx);

    eng::Ref<PuzzleScene> scene_;
    int cooldown_ = 0;
    double unlockPendingUntil_ = -1.0;
    double toolRetryAfter_ = -1.0;
    double stuckSince_ =
        -1.0;  // game time the bot last found no safe tap; negative: not stuck  // game time before which no
               // tool is tried again  // game time until which a requested slot video may still play
};

// The report of a puzzle run: result, level, tickets (save data), time left (level clock).
RunReport PuzzleRunReport(eng::World& world);

}  // namespace capy
