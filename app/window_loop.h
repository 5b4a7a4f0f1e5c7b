#pragma once
// The windowed loop: SDL events in, one World::Tick per frame on the real clock, paced to about
// 60 frames a second. Frames never wait on disk or network (saves happen on quit and pause only).
#include <SDL_events.h>

#include "app/app_options.h"

namespace capy {

class GameHost;

// Turns SDL events into the world's input and application events:
//   left mouse button / first finger -> UiSystem pointer down, move (while pressed), up, through
//     RenderSystem::WindowToLogical (touch-made mouse events and mouse-made touch events are
//     dropped, so one press never arrives twice);
//   SDL_QUIT, window close, app terminating -> the host's Shutdown (quit, then save);
//   focus lost, minimised, app going to background -> SendApplicationPause(true) and a save;
//   focus gained, restored, app back in foreground -> SendApplicationPause(false).
// Pause changes are sent only when the state changes, so focus loss then minimising pauses once.
class WindowInput {
public:
    explicit WindowInput(GameHost& host) : host_(host) {}

    // Handles one event; false once the application should end.
    bool Handle(const SDL_Event& e);
    bool paused() const { return paused_; }
    bool quit() const { return quit_; }

private:
    void Pause(bool paused);
    void Press(float windowX, float windowY);
    void Move(float windowX, float windowY);
    void Release(float windowX, float windowY);
    bool FingerToWindow(const SDL_TouchFingerEvent& f, float& x, float& y) const;

    GameHost& host_;
    bool paused_ = false;
    bool quit_ = false;
    bool pressed_ = false;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
};

// Runs the game in the host's window until quit (or --frames frames); writes --screenshot at the
// end when given. Answers the process exit code.
int RunWindowed(GameHost& host);

}  // namespace capy
