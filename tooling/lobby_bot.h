#pragma once
// LobbyBot: plays the lobby through the same pointer path as a person. It waits for the lobby to
// settle, turns to the draw page (its tab) if needed and presses the draw button:
//   - with enough tickets the highlight runs; when it has stopped and paid out, the bot looks at
//     the reward for a second, swipes the strip over to the collection (a drag across the page),
//     waits for the turn and is done;
//   - without, the "票券不足" notice opens and the bot is done.
// The run report says "done" once the bot is, so a headless run ends there.
#include "engine/core/ref.h"
#include "host/game_hooks.h"

namespace eng {
class World;
}

namespace capy {

class LobbyScene;

class LobbyBot {
  public:
    int settleFrames = 10;  // frames to wait before the first press (first-active calls, layout)
    int turnFrames = 45;    // frames to wait for a page turn (0.5 s and a little)
    int rewardFrames = 60;  // frames the drawn capybara is looked at before the swipe

    // One frame's turn: maybe one press, or one step of a drag, through `ctx`.
    void Step(eng::World& world, AutoplayContext& ctx);
    // Whether the bot has finished with this lobby.
    bool done() const { return phase_ == Phase::Done; }

    // The report of a lobby run: "done" once the bot is, power, tickets, level, "capybaras" (owned)
    // and "drawn" (the id drawn in this lobby, or null).
    RunReport Report(eng::World& world);

  private:
    enum class Phase { Settle, OpenDrawPage, Draw, WaitForDraw, Swipe, WaitForTurn, Done };

    LobbyScene* Scene(eng::World& world);

    eng::Ref<LobbyScene> scene_;
    Phase phase_ = Phase::Settle;
    int wait_ = 0;
    int dragStep_ = 0;
};

}  // namespace capy
