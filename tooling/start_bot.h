#pragma once
// StartBot: passes the start screen through the same pointer path as a person. It reads each page
// for a moment, then agrees on the protocol page (or disagrees, when told to) and retries the Huawei
// log-in on its retry page; the advice, the branding and the loading page need no press. The lobby's
// own bot takes over once scene 1 is active.
//
// Its run report says "quit" once the application was asked to end (the player declined, or left the
// retry page), else "running", with the page shown ("advice", "consent", "hwlogin", "loading" or
// "none"), whether consent is stored, and the store channel.
#include <string>

#include "host/game_hooks.h"

namespace eng {
class World;
}

namespace ORN {
class UIComponent;
}

namespace capy {

class StartBot {
  public:
    int readFrames = 45;   // frames the protocol is read before the press
    int retryFrames = 30;  // frames the retry page shows before the retry
    bool agree = true;     // false: presses "不同意"

    // One frame's turn: at most one press through `ctx`.
    void Step(eng::World& world, AutoplayContext& ctx);
    RunReport Report(eng::World& world) const;

    // The page the start screen shows now.
    static std::string PageName(const ORN::UIComponent* screen);
    // Presses made so far.
    int presses() const { return presses_; }

  private:
    std::string page_;
    int onPage_ = 0;  // frames the current page has been seen
    int presses_ = 0;
};

}  // namespace capy
