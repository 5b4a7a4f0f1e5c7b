#pragma once
// MusicBot: plays the music stage through the same pointer path as a person. Once the stage has
// settled it drags two items onto performers and listens, then presses record; after the count-in
// it drags four items onto performers (the fourth makes the combo), mutes one with its tip menu,
// solos another and ends the solo, gives one object back by pressing the performer, and stops the
// recording after about ten seconds. It presses replay in the result panel, watches the replay to
// its end, then fills the stage with five performers for the picture and is done. With a
// --replay-code it only watches that replay. The run report says "done" once it is.
#include <deque>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/ref.h"
#include "host/game_hooks.h"

namespace eng {
class Button;
class World;
}  // namespace eng

namespace capy {

class MusicScene;

class MusicBot {
  public:
    int settleFrames = 40;       // frames before the first drag (performers initialise at 0.2 s)
    int dragMoves = 8;           // pointer moves of one drag
    float listenSeconds = 3.0f;  // a warm-up's or the encore's sound, heard before going on

    // One frame's turn: maybe one pointer event through `ctx`.
    void Step(eng::World& world, AutoplayContext& ctx);
    bool done() const { return phase_ == Phase::Done; }

    // The report of a stage run: "done" once the bot is (or a --replay-code's replay has ended), and
    // performers_playing, events_recorded, events_replayed, mix_peak, record_seconds, share_code,
    // wav, wav_seconds, set and replay_code.
    RunReport Report(eng::World& world);

  private:
    enum class Phase {
        Settle,
        Listen,
        CountIn,
        Recording,
        Result,
        Replaying,
        Encore,
        Finish,
        WatchCode,
        Done
    };
    struct PointerStep {
        enum class Kind { Down, Move, Up, Tap } kind;
        glm::vec2 at;
    };

    MusicScene* Scene(eng::World& world);
    // Queues a drag of the tray item `itemId` onto performer `performer` (0-based); false when the
    // item or performer is not there.
    bool QueueDrag(MusicScene& scene, const std::string& itemId, int performer);
    // Queues a tap on the tip button `button` ("Mute", "Solo") of performer `performer`, or on its body.
    bool QueueTip(MusicScene& scene, int performer, const char* button);
    bool QueueBody(MusicScene& scene, int performer);
    void QueueButton(const eng::Ref<eng::Button>& button);
    // Runs the next queued pointer step; true while one ran.
    bool RunQueued(AutoplayContext& ctx);

    eng::Ref<MusicScene> scene_;
    Phase phase_ = Phase::Settle;
    int wait_ = 0;
    size_t script_ = 0;  // the next timed action of the phase
    double phaseStart_ = 0.0;
    std::deque<PointerStep> queue_;
};

}  // namespace capy
