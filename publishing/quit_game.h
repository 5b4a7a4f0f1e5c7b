#pragma once
// QuitGame: ends the application. The host stops its frame loop after the current frame, saves the
// store and exits (a phone build's activity closes the same way).
namespace ORN {

class QuitGame {
  public:
    // Asks the current world to quit; without a world it only logs.
    static void Quit();
};

}  // namespace ORN
