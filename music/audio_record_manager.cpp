/*
 * Records what happens to the performers as a list of timed events and drives the panels around
 * it. StartRecordProcess clears the stage and runs the CountIn routine, which calls
 * StartRecording; from then on RecordEvent appends reports and RecordClipStarted completes them,
 * until the RecordTimer routine or the stop button calls StopRecording. isRecording gates both
 * report methods, so where it is switched relative to clearing the stage decides what enters the
 * recording. TakeRecording and LoadRecording copy the finished list out and in.
 */
#include "music/audio_record_manager.h"

#include <cmath>
#include <cstdio>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "music/beat_manager.h"
#include "music/character.h"
#include "music/drag_handler.h"
#include "music/music_game_manager.h"
#include "music/performance_code.h"

namespace capy {

namespace {

std::string F2(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// `label` followed by `v` rounded up and "s" ("准备中: 3s"). Appended to one string: GCC 12 at -O3
// reports a false -Wrestrict overlap in "literal" + std::string temporaries.
std::string WholeSeconds(std::string label, double v) {
    // Rounding up shows 2.1 seconds left as "3s", and "0s" never appears while time remains.
    label += std::to_string(static_cast<long long>(std::ceil(v)));
    label += 's';
    return label;
}

// The Show and SetText helpers skip an empty reference, so a scene that lacks one of the panels or
// labels still works.
void Show(const eng::Ref<eng::GameObject>& obj, bool shown) {
    if (eng::GameObject* o = obj.get()) o->SetActive(shown);
}

void Show(const eng::Ref<eng::Button>& button, bool shown) {
    if (eng::Button* b = button.get()) b->gameObject()->SetActive(shown);
}

void SetText(const eng::Ref<eng::Text>& text, const std::string& value) {
    if (eng::Text* t = text.get()) t->SetText(value);
}

// The listener holds a Ref instead of the bare pointer and checks it on each click, so a click
// that finds no recorder does nothing.
template <class Fn>
void Bind(const eng::Ref<eng::Button>& button, AudioRecordManager* self, Fn fn) {
    eng::Button* b = button.get();
    if (!b) return;
    eng::Ref<AudioRecordManager> ref(self);
    b->onClick.AddListener([ref, fn] {
        if (AudioRecordManager* r = ref.get()) (r->*fn)();
    });
}

}  // namespace

AudioRecordManager* AudioRecordManager::Instance() {
    // Gives nullptr also when the registered recorder is of another class.
    return dynamic_cast<AudioRecordManager*>(PerformanceRecorder::Instance());
}

double AudioRecordManager::now() const {
    return world().time().time;
}

void AudioRecordManager::Awake() {
    // When Register refuses this recorder, the whole game object goes, not just the component.
    if (!Register(this, this)) {
        eng::Log::Warning("[AudioRecordManager] 场景中已有录音管理器，销毁重复的 " + gameObject()->name);
        world().Destroy(gameObject());
    }
}

void AudioRecordManager::OnDestroy() {
    Unregister(this, this);
}

void AudioRecordManager::Collect() {
    // Emptying the lists first makes a repeated call replace the entries rather than double them.
    characters.clear();
    for (Character* c : world().FindObjectsOfType<Character>(true)) characters.emplace_back(c);
    dragHandlers.clear();
    for (DragHandler* d : world().FindObjectsOfType<DragHandler>(true)) dragHandlers.emplace_back(d);
}

void AudioRecordManager::Start() {
    Collect();
    Show(recordPanel, true);
    Show(countdownPanel, false);
    Show(resultPanel, false);
    Show(replayPanel, false);
    Show(stopRecordBtn, false);
    Show(stopReplayBtn, false);
    Show(timerObject, false);
    SetText(timerText, "");
    Bind(startRecordBtn, this, &AudioRecordManager::StartRecordProcess);
    Bind(stopRecordBtn, this, &AudioRecordManager::StopRecording);
    Bind(returnBtn, this, &AudioRecordManager::ReturnToGame);
    Bind(restartBtn, this, &AudioRecordManager::RestartRecord);
    Bind(replayBtn, this, &AudioRecordManager::StartReplay);
    Bind(stopReplayBtn, this, &AudioRecordManager::StopReplay);
}

// ---- reports ----

void AudioRecordManager::RecordEvent(const std::string& characterId, const std::string& musicBoxId,
                                     EventType eventType) {
    if (!isRecording) return;
    // Kept in double for the duplicate test; only the stored time is narrowed to float.
    const double elapsed = now() - recordStartTime;
    const float playTime = static_cast<float>(elapsed);
    // Only the last kept event is compared, and a dropped report does not move the window. Of
    // equal reports at 1.00, 1.06 and 1.12 s, the second is dropped and the third kept, being 0.12
    // s after the first. A different report in between also lets a quick repeat through.
    if (!audioEvents.empty()) {
        const AudioEvent& last = audioEvents.back();
        // In double, with a hair of slack: a repeat exactly 0.1 s later is kept, whatever the float
        // rounding of the two times.
        if (last.characterId == characterId && last.musicBoxId == musicBoxId && last.eventType == eventType &&
            elapsed - last.playTime < kDuplicateWindow - 1e-6)
            return;
    }
    // The index is found by matching the clip now on the performer's source against the clips
    // listed for its object in the stage's set. It stays -1 if any link of that chain is missing,
    // and for MuteAll, which belongs to no performer.
    int clipIndex = -1;
    const Character* c = eventType == EventType::MuteAll ? nullptr : FindCharacterById(characterId);
    if (c) {
        const eng::AudioSource* src = c->audioSource.get();
        const MusicGameManager* stage = MusicGameManager::Instance();
        const MusicObjectDataSO* set = stage ? stage->MusicObjectData.get() : nullptr;
        const MusicObjectData* entry = set ? set->GetMusicObjectData(c->id) : nullptr;
        if (src && src->clip && entry) {
            for (size_t i = 0; i < entry->audioClips.size(); ++i)
                if (entry->audioClips[i] == src->clip) {
                    clipIndex = static_cast<int>(i);
                    break;
                }
        }
    }
    audioEvents.push_back({playTime, characterId, musicBoxId, eventType, clipIndex});
    eng::Log::Info("[录制事件] 时间: " + F2(playTime) + "s, Character ID: " + characterId + ", " +
                   "音乐盒ID: " + musicBoxId + ", 事件类型: " + std::string(EventTypeName(eventType)) + ", " +
                   "音频索引: " + std::to_string(clipIndex));
}

void AudioRecordManager::RecordClipStarted(const std::string& characterId, const std::string& musicBoxId,
                                           int clipIndex) {
    if (!isRecording) return;
    // Searching from the newest event backwards matters when the same object was placed on the
    // same performer more than once: only the latest placement gets the clip, and earlier ones
    // keep theirs.
    for (auto it = audioEvents.rbegin(); it != audioEvents.rend(); ++it) {
        if (it->eventType != EventType::PlaceMusicBox || it->characterId != characterId ||
            it->musicBoxId != musicBoxId)
            continue;
        it->clipIndex = clipIndex;
        eng::Log::Info("[录制音频] Character ID: " + characterId + ", 音乐盒ID: " + musicBoxId +
                       ", 音频索引: " + std::to_string(clipIndex));
        return;
    }
}

// ---- recording ----

bool AudioRecordManager::isCountingIn() const {
    return countIn_ && !world().RoutineFinished(countIn_.id);
}

void AudioRecordManager::StartRecordProcess() {
    if (isCountingIn() || isRecording || isReplaying) {
        eng::Log::Warning("[AudioRecordManager] 正在倒计时、录制或重放，忽略开始录制");
        return;
    }
    // isRecording is still false here, so RecordEvent ignores whatever the clearing reports.
    ClearAllCharacters();
    Show(recordPanel, false);
    countIn_ = StartCoroutine(CountIn());
}

eng::Routine AudioRecordManager::CountIn() {
    Show(countdownPanel, true);
    float countdown = prepareTime;
    // Counts down by the frame's game time. With prepareTime at 0 or below the loop is skipped and
    // recording starts without a wait.
    while (countdown > 0.0f) {
        SetText(countdownText, WholeSeconds("准备中: ", countdown));
        countdown -= world().time().deltaTime;
        co_await eng::NextFrame();
    }
    Show(countdownPanel, false);
    StartRecording();
}

void AudioRecordManager::StartRecording() {
    // The list, the start time and the flag must be set before the reports below: RecordEvent
    // refuses them while the flag is off and stamps them relative to recordStartTime.
    audioEvents.clear();
    recordStartTime = now();
    isRecording = true;
    // The count-in emptied the stage, but the player may have dropped objects or muted since: the
    // recording starts from what the stage holds now, or its replay would miss them.
    for (const eng::Ref<Character>& ref : characters) {
        const Character* c = ref.get();
        if (!c || c->id == MusicObjectData::kEmptyId) continue;
        // The placement goes in before its mute, since replay keeps the recorded order for events
        // of equal time. The types differ, so the duplicate filter keeps both.
        RecordEvent(c->characterId, c->id, EventType::PlaceMusicBox);
        if (!c->isAudible()) RecordEvent(c->characterId, c->id, EventType::Mute);
    }
    if (const MusicGameManager* stage = MusicGameManager::Instance(); stage && stage->isMute)
        RecordEvent("", "1", EventType::MuteAll);
    const BeatManager* beat = world().FindObjectOfType<BeatManager>();
    // With the next beat at 12.50 and the beat clock at 12.25, the phase is 0.25 s.
    beatPhase = beat ? beat->nextBeatTime - beat->dspTime() : -1.0;
    Show(stopRecordBtn, true);
    // Stops an earlier timer before its handle is overwritten, so no old one can end this
    // recording early.
    StopCoroutine(recordTimer_);
    recordTimer_ = StartCoroutine(RecordTimer());
}

eng::Routine AudioRecordManager::RecordTimer() {
    float remaining = recordTime;
    Show(timerObject, true);
    while (remaining > 0.0f) {
        SetText(timerText, WholeSeconds(" ", remaining));
        remaining -= world().time().deltaTime;
        co_await eng::NextFrame();
    }
    StopRecording();
}

void AudioRecordManager::StopRecording() {
    // Both the timer and the button end up here; whichever comes second finds the flag off and
    // changes nothing.
    if (!isRecording) return;
    StopCoroutine(recordTimer_);
    recordTimer_ = {};
    totalRecordTime = static_cast<float>(now() - recordStartTime);
    eng::Log::Info("[录制结束] 总时长: " + F2(totalRecordTime) + "s");
    // Must come before ClearAllCharacters below, or the removals it causes could be recorded as
    // the end of the performance.
    isRecording = false;
    ++recordingsMade;
    lastRecordingEvents = static_cast<int>(audioEvents.size());
    Show(stopRecordBtn, false);
    Show(timerObject, false);
    SetText(timerText, "");
    ClearAllCharacters();
    Show(resultPanel, true);
}

void AudioRecordManager::ReturnToGame() {
    Show(resultPanel, false);
    Show(recordPanel, true);
    Show(timerObject, false);
    SetText(timerText, "");
}

void AudioRecordManager::RestartRecord() {
    // The previous recording survives the new count-in, because audioEvents is emptied only in
    // StartRecording.
    Show(resultPanel, false);
    StartRecordProcess();
}

// ---- the recording as a value ----

PerformanceRecording AudioRecordManager::TakeRecording() const {
    PerformanceRecording r;
    const MusicGameManager* stage = MusicGameManager::Instance();
    // The set index is read from the stage at the time of this call, not stored when recording;
    // without a stage it is 0.
    r.setIndex = stage ? stage->selectedVersion : 0;
    r.totalRecordTime = totalRecordTime;
    r.beatPhase = beatPhase;
    r.events = audioEvents;
    return r;
}

bool AudioRecordManager::LoadRecording(const PerformanceRecording& recording) {
    // Replacing the list would disturb a recording that is appending to it or a replay in
    // progress. During the count-in the loaded events would be lost, since StartRecording clears
    // them.
    if (IsRecordingOrReplaying() || isCountingIn()) {
        eng::Log::Warning("[AudioRecordManager] 正在录制或重放，不能载入录音");
        return false;
    }
    // Copies the events, length and beat phase; recording.setIndex is not applied here.
    audioEvents = recording.events;
    totalRecordTime = recording.totalRecordTime;
    beatPhase = recording.beatPhase;
    return true;
}

}  // namespace capy
