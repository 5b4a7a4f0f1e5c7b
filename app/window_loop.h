#pragma once
// The windowed loop: SDL events in, one World::Tick per frame on the real clock, paced to about
// 60 frames a second. Frames never wait on disk or network (saves happen on quit and pause only).
// When a few frames in a row change nothing on screen, the loop rests: it waits for input (which
// wakes it at once) at most until the next timed thing of the world or 100 ms, then runs a frame.
#include <chrono>

#include <SDL_events.h>
#include <glm/vec2.hpp>

#include "host/app_options.h"

namespace capy {

class GameHost;
class RunRecorder;

// Turns SDL events into the world's input and application events:
//   left mouse button (and the first finger, which SDL turns into mouse events) -> UiSystem
//     pointer down, move (while pressed), up, in logical screen points: events of the game's
//     window come already mapped onto the logical screen by SDL (the renderer has a logical size),
//     other events are window points and go through RenderSystem::WindowToLogical;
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
    // Every pointer and pause event from now on is also written into `recorder` (--record).
    void SetRecorder(RunRecorder* recorder) { recorder_ = recorder; }
    bool quit() const { return quit_; }
    // A mouse position of an event of window `windowId` in logical screen points (y up).
    glm::vec2 ToLogical(Uint32 windowId, int x, int y) const;

  private:
    void Pause(bool paused);
    void Press(glm::vec2 logical);
    void Move(glm::vec2 logical);
    void Release(glm::vec2 logical);

    GameHost& host_;
    bool paused_ = false;
    bool quit_ = false;
    bool pressed_ = false;
    RunRecorder* recorder_ = nullptr;
};

// How long a still frame that took `spent` rests before the next one, given the world's
// SecondsUntilNextTimed: at most 100 ms, never past the next timed thing.
std::chrono::milliseconds RestAfterStillFrame(double secondsUntilNextTimed, std::chrono::microseconds spent);

// Runs the game in the host's window until quit (or --frames frames); writes --screenshot at the
// end when given. Answers the process exit code. With a recorder the frames run on the fixed
// 1/60 s clock (so the run replays frame for frame) and the recording is written at the end.
int RunWindowed(GameHost& host, RunRecorder* recorder = nullptr);

}  // namespace capy
