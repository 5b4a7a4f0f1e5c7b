#pragma once
// AudioRecordManager: records a short performance on the stage and plays it back. A recording is
// not sound but the list of what happened to the performers (an object placed or removed, a mute or
// unmute, the solo control), each stamped with its game time since the recording began. Recording
// starts after a count-in (3, 2, 1), lasts up to 30 s and drops a report that repeats the last one
// within 0.1 s. Replay empties the stage, waits half a second and re-enacts the events at their
// times (events of equal time in the order they were recorded), each placement restarting the clip
// the player heard. All waits run on game time, so pausing the stage suspends the count-in, the
// timer and the replay alike. The recording lives in memory and is replaced by the next one
// (TakeRecording / LoadRecording carry it to a share code and back).
//
// The panels and buttons are the stage's (the recorder shows and hides them); the recorder's own
// object must stay active, since its routines live on it.
//
// Split by concern: audio_record_manager.cpp (interface, reports, recording),
// audio_record_manager_replay.cpp (replay and the lookups it uses).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "music/performance_recorder.h"

namespace eng {
class Button;
class GameObject;
class Text;
}  // namespace eng

namespace capy {

class Character;
class DragHandler;
struct PerformanceRecording;

class AudioRecordManager : public eng::Component, public PerformanceRecorder {
  public:
    using EventType = PerformanceRecorder::EventType;

    // One recorded report.
    struct AudioEvent {
        float playTime = 0.0f;  // game seconds since the recording started
        std::string characterId;
        std::string musicBoxId;  // the object placed, removed, or held while muting
        EventType eventType = EventType::PlaceMusicBox;
        // The clip of the object that the performer was playing (for a placement: the one its
        // start-up started), an index into the object's clips; -1 when none.
        int clipIndex = -1;
        friend bool operator==(const AudioEvent&, const AudioEvent&) = default;
    };

    static constexpr float kDuplicateWindow = 0.1f;  // seconds: a repeat within it is dropped
    static constexpr float kReplayLead = 0.5f;       // seconds replay waits after clearing the stage
    // An event this close to its time counts as due: times pass through floats and frames, and
    // waiting for a sliver would land it a frame late.
    static constexpr float kOnTime = 0.001f;

    // The recorder of the current world, or nullptr.
    static AudioRecordManager* Instance();

    // ---- UI组件 ----
    eng::Ref<eng::GameObject> recordPanel;     // the record control, shown when idle
    eng::Ref<eng::GameObject> countdownPanel;  // shown during the count-in
    eng::Ref<eng::GameObject> resultPanel;     // shown after a recording ends
    eng::Ref<eng::GameObject> replayPanel;     // shown during replay
    eng::Ref<eng::Text> countdownText;
    eng::Ref<eng::Text> timerText;  // the recording time left
    eng::Ref<eng::GameObject> timerObject;
    eng::Ref<eng::Button> startRecordBtn, stopRecordBtn, stopReplayBtn, returnBtn, restartBtn, replayBtn;

    // ---- 录制设置 ----
    float prepareTime = 3.0f;  // seconds of count-in
    float recordTime = 30.0f;  // longest recording, seconds

    // ---- state ----
    std::vector<AudioEvent> audioEvents;  // the recording
    double recordStartTime = 0.0;         // game seconds
    bool isRecording = false;
    bool isReplaying = false;
    std::vector<eng::Ref<Character>> characters;      // collected when first active
    std::vector<eng::Ref<DragHandler>> dragHandlers;  // collected when first active
    float totalRecordTime = 0.0f;                     // length of the last recording, seconds
    // Seconds from the recording's start to the stage's next beat (the beat clock's phase), so a
    // replay restarts the loops on the same beats; -1 without a beat clock.
    double beatPhase = -1.0;
    int recordingsMade = 0;  // recordings finished in this stage
    // Events the last recording finished on this stage kept (a loaded recording is not counted).
    int lastRecordingEvents = 0;
    int eventsReplayed = 0;  // events executed by replays in this stage

    void Awake() override;
    // Collects the performers and items, sets the panels up and binds the buttons.
    void Start() override;
    void OnDestroy() override;

    // Keeps the report while recording (see the duplicate filter above).
    void RecordEvent(const std::string& characterId, const std::string& musicBoxId,
                     EventType eventType) override;
    // Gives the latest recorded placement of `musicBoxId` on the performer the clip that started.
    void RecordClipStarted(const std::string& characterId, const std::string& musicBoxId,
                           int clipIndex) override;
    bool IsRecordingOrReplaying() const override { return isRecording || isReplaying; }

    // Clears the stage, counts in and records (ignored while counting in, recording or replaying).
    void StartRecordProcess();
    void StopRecording();
    // From the result panel back to the record panel; the recording stays.
    void ReturnToGame();
    void RestartRecord();
    // Refused while recording or replaying, or with nothing recorded.
    void StartReplay();
    void StopReplay();

    // The first collected performer with this characterId, or nullptr (a warning).
    Character* FindCharacterById(const std::string& characterId) const;
    // Sets isSelected on the first collected item carrying `musicBoxId`.
    void UpdateDragHandlerSelection(const std::string& musicBoxId, bool isSelected);
    // Every performer holding an object gives it back (with the sink-and-rise motion).
    void ClearAllCharacters();
    // Collects the scene's performers and items again (Start does it).
    void Collect();

    bool isCountingIn() const;
    // The last recording as a value (with the stage's set index), and one to replay instead (false,
    // logged, while recording or replaying).
    PerformanceRecording TakeRecording() const;
    bool LoadRecording(const PerformanceRecording& recording);

  private:
    eng::Routine CountIn();
    void StartRecording();
    eng::Routine RecordTimer();
    eng::Routine Replay();
    void ExecuteEvent(const AudioEvent& e);
    eng::Routine PlaceAfterWait(eng::Ref<Character> performer, std::string musicBoxId, int clipIndex,
                                int assignment);
    double now() const;

    eng::RoutineHandle countIn_;
    eng::RoutineHandle recordTimer_;
    eng::RoutineHandle replay_;
    double replayStart_ = 0.0;
};

}  // namespace capy
