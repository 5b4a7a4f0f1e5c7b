/*
 * Plays a scripted session on the music stage through pointer input, as a player would. Step does
 * one thing a call: it sends the oldest queued pointer step, or counts down a wait, or lets the
 * current phase look at the stage and queue its next gestures. The phases go from warm-up drags
 * through a timed take, its replay and an encore, or just watch when the scene was opened with a
 * share code. Scene finds the stage and restarts the script for a new one; Report sums up scene,
 * recorder and saved data.
 */
#include "game/music_bot.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "game/autoplay_bot.h"
#include "game/music_scene.h"
#include "music/audio_record_manager.h"
#include "music/character.h"
#include "music/drag_handler.h"
#include "music/music_game_manager.h"
#include "progress/data_manager.h"
#include "ui/scene_trigger.h"

namespace capy {

namespace {

// What the bot does while it records, by seconds since the recording began.
struct Action {
    // Keep kTake in rising order of this time: Step looks at one entry at a time, so an early
    // entry behind a later one would wait for it.
    double at;
    enum class Kind { Drag, Tip, Body, Stop } kind;
    const char* item;  // Drag: the tray item; Tip: the tip button
    int performer;
};
// Performers 0-3 stand in the back row, 4-6 in the front.
const Action kTake[] = {
    {0.7, Action::Kind::Drag, "1", 4},   {1.6, Action::Kind::Drag, "4", 5},
    {2.5, Action::Kind::Drag, "7", 6},   {3.4, Action::Kind::Drag, "8", 1},
    {6.0, Action::Kind::Tip, "Mute", 5}, {7.0, Action::Kind::Tip, "Solo", 4},
    {8.5, Action::Kind::Tip, "Solo", 4}, {9.3, Action::Kind::Body, "", 6},
    {10.3, Action::Kind::Stop, "", 0},
};
// Tray item and performer index for the drags before the take and after its replay. These have no
// times: a whole list is queued at once and sent one pointer step a call.
const struct {
    const char* item;
    int performer;
} kWarmUp[] = {{"2", 4}, {"5", 1}}, kEncore[] = {{"1", 4}, {"2", 5}, {"4", 6}, {"7", 0}, {"8", 2}};

bool Shown(const eng::Ref<eng::GameObject>& o) {
    return o && o->activeInHierarchy();
}

// Projects the object's position through the main camera, so it suits objects standing in the
// world; without a camera it gives (0, 0).
glm::vec2 ScreenOf(const eng::GameObject& obj) {
    const eng::Camera* cam = eng::Camera::main();
    if (!cam) return glm::vec2(0.0f);
    const glm::vec3 s = cam->WorldToScreenPoint(obj.transform().position());
    return {s.x, s.y};
}

}  // namespace

// Keeps the stage once found and searches again when the reference has gone empty. script_ and
// phaseStart_ need no reset here, as the phases set them before reading them.
MusicScene* MusicBot::Scene(eng::World& world) {
    if (MusicScene* s = scene_.get()) return s;
    MusicScene* s = world.FindObjectOfType<MusicScene>();
    if (s) {
        // A new stage (the scene was opened again): start over.
        scene_ = s;
        phase_ = Phase::Settle;
        wait_ = settleFrames;
        queue_.clear();
    }
    return s;
}

// Queues press, moves and release, or returns false and leaves the queue alone. Both ends are
// measured now, not when the steps are sent, so item and performer should still be in place by
// then. With dragMoves at 4 the moves land at 1/4, 2/4, 3/4 and 4/4 of the way, so the release
// happens where the last move already was.
bool MusicBot::QueueDrag(MusicScene& scene, const std::string& itemId, int performer) {
    DragHandler* item = nullptr;
    for (const eng::Ref<DragHandler>& ref : scene.items)
        if (DragHandler* d = ref.get(); d && d->id == itemId) item = d;
    if (!item || performer < 0 || performer >= static_cast<int>(scene.performers.size())) return false;
    const Character* target = scene.performers[static_cast<size_t>(performer)].get();
    if (!target) return false;
    const glm::vec2 from = AutoplayBot::ScreenCentre(*item->gameObject());
    const glm::vec2 to = ScreenOf(*target->gameObject());
    queue_.push_back({PointerStep::Kind::Down, from});
    for (int i = 1; i <= dragMoves; ++i)
        queue_.push_back({PointerStep::Kind::Move, from + (to - from) * (static_cast<float>(i) / dragMoves)});
    queue_.push_back({PointerStep::Kind::Up, to});
    return true;
}

// Looks the button up by name under the performer's tip menu; a missing performer, menu or button
// queues nothing.
bool MusicBot::QueueTip(MusicScene& scene, int performer, const char* button) {
    if (performer < 0 || performer >= static_cast<int>(scene.performers.size())) return false;
    const Character* c = scene.performers[static_cast<size_t>(performer)].get();
    const eng::GameObject* menu = c ? c->tipMenu.get() : nullptr;
    const eng::GameObject* b = menu ? menu->Find(button) : nullptr;
    if (!b) return false;
    queue_.push_back({PointerStep::Kind::Tap, ScreenOf(*b)});
    return true;
}

bool MusicBot::QueueBody(MusicScene& scene, int performer) {
    if (performer < 0 || performer >= static_cast<int>(scene.performers.size())) return false;
    const Character* c = scene.performers[static_cast<size_t>(performer)].get();
    if (!c) return false;
    queue_.push_back({PointerStep::Kind::Tap, ScreenOf(*c->gameObject())});
    return true;
}

void MusicBot::QueueButton(const eng::Ref<eng::Button>& button) {
    if (const eng::Button* b = button.get())
        queue_.push_back({PointerStep::Kind::Tap, AutoplayBot::ScreenCentre(*b->gameObject())});
}

bool MusicBot::RunQueued(AutoplayContext& ctx) {
    if (queue_.empty()) return false;
    // A copy, because pop_front destroys the element.
    const PointerStep s = queue_.front();
    queue_.pop_front();
    switch (s.kind) {
        case PointerStep::Kind::Down:
            ctx.PointerDown(s.at);
            break;
        case PointerStep::Kind::Move:
            ctx.PointerMove(s.at);
            break;
        case PointerStep::Kind::Up:
            ctx.PointerUp(s.at);
            break;
        case PointerStep::Kind::Tap:
            ctx.Tap(s.at);
            break;
    }
    return true;
}

// The order of the checks matters: the queue is emptied before a wait counts, and the wait before
// a phase looks. After Result queues its tap with a wait of 2, the next call taps, two more count
// down, and the fourth is the first to run Replaying.
void MusicBot::Step(eng::World& world, AutoplayContext& ctx) {
    MusicScene* scene = Scene(world);
    if (!scene) return;
    // While a scene loads, the queue and the wait stand still, so no press is lost to the loading
    // view.
    if (const SceneTrigger* t = scene->sceneTrigger.get(); t && t->loading()) return;
    if (RunQueued(ctx)) return;
    if (wait_ > 0) {
        --wait_;
        return;
    }
    // The phases below read the recorder, so without one the script ends here instead of waiting
    // forever.
    AudioRecordManager* rec = scene->recorder.get();
    if (!rec) {
        phase_ = Phase::Done;
        return;
    }
    const double now = world.time().time;
    switch (phase_) {
        case Phase::Settle:
            // MusicScene::Start sets this state when it was given a code, readable or not; the
            // script then leaves the stage alone.
            if (!scene->replayCodeState().empty()) {
                phase_ = Phase::WatchCode;
                return;
            }
            for (const auto& d : kWarmUp) QueueDrag(*scene, d.item, d.performer);
            phase_ = Phase::Listen;
            phaseStart_ = now;
            return;
        case Phase::Listen:
            // Counted from when the warm-up drags were queued, so the time spent sending them is
            // part of it.
            if (now - phaseStart_ < listenSeconds) return;
            QueueButton(rec->startRecordBtn);
            phase_ = Phase::CountIn;
            return;
        case Phase::CountIn:
            // The tap only asks for a recording; the script's clock starts once the recorder says
            // it is running.
            if (!rec->isRecording) return;
            phase_ = Phase::Recording;
            script_ = 0;
            return;
        case Phase::Recording: {
            if (!rec->isRecording) {  // the timer ran out first
                phase_ = Phase::Result;
                return;
            }
            // The Stop entry is last and leaves this phase, so this matters only for a script
            // without one, which then waits for the recorder to stop by itself.
            if (script_ >= std::size(kTake)) return;
            const Action& a = kTake[script_];
            // An entry starts at the first free call at or after its time: one due at 1.6 s waits
            // if the drag before it is still being sent.
            if (now - rec->recordStartTime < a.at) return;
            ++script_;
            switch (a.kind) {
                case Action::Kind::Drag:
                    QueueDrag(*scene, a.item, a.performer);
                    break;
                case Action::Kind::Tip:
                    QueueTip(*scene, a.performer, a.item);
                    break;
                case Action::Kind::Body:
                    QueueBody(*scene, a.performer);
                    break;
                case Action::Kind::Stop:
                    QueueButton(rec->stopRecordBtn);
                    phase_ = Phase::Result;
                    break;
            }
            return;
        }
        case Phase::Result:
            if (!Shown(rec->resultPanel)) return;
            QueueButton(rec->replayBtn);
            phase_ = Phase::Replaying;
            // Gives the tap time to start the replay, so that one not yet begun is not taken for
            // one that has ended.
            wait_ = 2;
            return;
        case Phase::Replaying:
            if (rec->isReplaying || !Shown(rec->recordPanel)) return;
            phase_ = Phase::Encore;
            wait_ = 40;  // the stage empties itself after a replay
            return;
        case Phase::Encore:
            for (const auto& d : kEncore) QueueDrag(*scene, d.item, d.performer);
            phase_ = Phase::Finish;
            phaseStart_ = now;
            return;
        case Phase::Finish:
            // The last drag, its start-up wait, and the combo's burst of light fading.
            if (now - phaseStart_ < listenSeconds + 2.5) return;
            phase_ = Phase::Done;
            return;
        case Phase::WatchCode:
            if (scene->codeReplayDone()) phase_ = Phase::Done;
            return;
        case Phase::Done:
            return;
    }
}

RunReport MusicBot::Report(eng::World& world) {
    RunReport r;
    // Asked for first, since finding a new stage puts the phase back to Settle before done() is
    // read.
    const MusicScene* scene = Scene(world);
    // Done once the export of the take is written too, so the report names the file.
    const bool exporting = scene && scene->exportPending();
    r.result = (done() || (scene && scene->codeReplayDone())) && !exporting ? "done" : "running";
    if (const DataManager* data = DataManager::Instance()) {
        r.tickets = data->GetTickets();
        r.level = data->GetCurrentLevel();  // the saved level, as every scene reports it
    }
    const AudioRecordManager* rec = scene ? scene->recorder.get() : nullptr;
    const MusicGameManager* stage = scene ? scene->stage.get() : nullptr;
    // Turns an empty string into a JSON null, so a missing code or file cannot be mistaken for a
    // value.
    auto orNull = [](const std::string& s) {
        return s.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(s);
    };
    r.outputFailed = scene && scene->exportFailed();
    r.extra["performers_playing"] = scene ? scene->performersPlaying() : 0;
    // What this run recorded: the events of a --replay-code are replayed, not recorded.
    r.extra["events_recorded"] = !rec               ? 0
                                 : rec->isRecording ? static_cast<int>(rec->audioEvents.size())
                                                    : rec->lastRecordingEvents;
    r.extra["events_replayed"] = rec ? rec->eventsReplayed : 0;
    // Rounded to four decimals: 0.123456 becomes 1234.56, then 1235, then 0.1235.
    r.extra["mix_peak"] = scene ? std::round(static_cast<double>(scene->mixPeak()) * 1e4) / 1e4 : 0.0;
    r.extra["record_seconds"] =
        rec ? std::round(static_cast<double>(rec->totalRecordTime) * 100.0) / 100.0 : 0.0;
    r.extra["share_code"] = scene ? orNull(scene->shareCode()) : nlohmann::ordered_json(nullptr);
    r.extra["wav"] = scene ? orNull(scene->wavPath()) : nlohmann::ordered_json(nullptr);
    r.extra["wav_seconds"] = scene ? std::round(scene->wavSeconds() * 100.0) / 100.0 : 0.0;
    r.extra["set"] = stage ? stage->selectedVersion : 0;
    r.extra["replay_code"] = scene ? orNull(scene->replayCodeState()) : nlohmann::ordered_json(nullptr);
    return r;
}

}  // namespace capy
