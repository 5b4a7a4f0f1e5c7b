// AudioRecordManager: replay, and the lookups it drives the stage with.
#include <algorithm>
#include <cstdio>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "music/audio_record_manager.h"
#include "music/beat_manager.h"
#include "music/character.h"
#include "music/drag_handler.h"
#include "music/music_game_manager.h"

namespace capy {

namespace {

std::string F2(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// A number as the stage's logs print it: "2", "1.5".
std::string Plain(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// An unset or destroyed panel is skipped, so a stage without one of them still replays.
void Show(const eng::Ref<eng::GameObject>& obj, bool shown) {
    if (eng::GameObject* o = obj.get()) o->SetActive(shown);
}

void Show(const eng::Ref<eng::Button>& button, bool shown) {
    if (eng::Button* b = button.get()) b->gameObject()->SetActive(shown);
}

// PlaceAfterWait has to wait exactly as long as Character::StartUp does, so this reads the same
// stage value and falls back to the same default.
float StageWaitTime() {
    const MusicGameManager* stage = MusicGameManager::Instance();
    return stage ? stage->waitTime : Character::kDefaultWaitTime;
}

}  // namespace

// Takes the first match in collection order, so a second performer sharing the id is not reached
// by a replay. Dead refs are skipped.
Character* AudioRecordManager::FindCharacterById(const std::string& characterId) const {
    for (const eng::Ref<Character>& ref : characters)
        if (Character* c = ref.get(); c && c->characterId == characterId) return c;
    eng::Log::Warning("[警告] 未找到Character: " + characterId);
    return nullptr;
}

void AudioRecordManager::UpdateDragHandlerSelection(const std::string& musicBoxId, bool isSelected) {
    for (const eng::Ref<DragHandler>& ref : dragHandlers) {
        if (DragHandler* d = ref.get(); d && d->id == musicBoxId) {
            d->isSelected = isSelected;
            return;
        }
    }
}

void AudioRecordManager::ClearAllCharacters() {
    // Performers already holding the empty id are skipped, so they neither give anything back nor
    // make the sink-and-rise motion.
    for (const eng::Ref<Character>& ref : characters)
        if (Character* c = ref.get(); c && c->id != MusicObjectData::kEmptyId) c->PushThis();
}

void AudioRecordManager::StartReplay() {
    if (isRecording || isReplaying || audioEvents.empty()) return;
    Show(resultPanel, false);
    Show(recordPanel, false);  // the record panel offers a replay too once there is a recording
    Show(replayPanel, true);
    Show(stopReplayBtn, true);
    ClearAllCharacters();
    replay_ = StartCoroutine(Replay());
}

eng::Routine AudioRecordManager::Replay() {
    isReplaying = true;
    // Event times are measured from here, before the lead wait, so the lead is part of the
    // timeline. An event recorded at 0.2 s runs as soon as the 0.5 s lead ends, while one at 2.0 s
    // waits about 1.5 s more. Rephase follows at once so that beats and events share one origin.
    replayStart_ = now();
    // The loops restart on the same beats as they did while recording.
    if (BeatManager* beat = world().FindObjectOfType<BeatManager>(); beat && beatPhase >= 0.0)
        beat->Rephase(beatPhase);
    eng::Log::Info("[开始重放] 总事件数: " + std::to_string(audioEvents.size()) +
                   ", 总时长: " + F2(totalRecordTime) + "s");
    ClearAllCharacters();
    for (const eng::Ref<DragHandler>& ref : dragHandlers)
        if (DragHandler* d = ref.get()) d->isSelected = false;
    co_await eng::WaitSeconds(kReplayLead);

    // Equal times keep the order they were recorded in: that is the order they happened.
    std::stable_sort(audioEvents.begin(), audioEvents.end(),
                     [](const AudioEvent& a, const AudioEvent& b) { return a.playTime < b.playTime; });
    // The copy also keeps the reference in the loop below valid across each co_await, whatever
    // happens to the member meanwhile.
    const std::vector<AudioEvent> events = audioEvents;  // a new recording may replace the list
    for (const AudioEvent& e : events) {
        // The delay is taken from the replay's start, not from the previous event, so late frames
        // do not add up. With an event at 3.2 s and 2.0 s elapsed the delay is 1.2 s and the wait
        // 1.199 s; a zero or negative delay runs the event in the same frame as the one before it.
        const double delay = e.playTime - (now() - replayStart_);
        if (delay > kOnTime) {
            eng::Log::Info("[等待] " + F2(delay) + "s 后执行下一个事件");
            co_await eng::WaitSeconds(static_cast<float>(delay - kOnTime));
        }
        eng::Log::Info("[执行事件] 时间: " + F2(now() - replayStart_) + "s, " +
                       "Character ID: " + e.characterId + ", 音乐盒ID: " + e.musicBoxId + ", " +
                       "事件类型: " + std::string(EventTypeName(e.eventType)));
        ExecuteEvent(e);
    }
    // The stage stays as the last event left it until the recorded length is reached: with a 10 s
    // recording whose last event is at 7 s, about 3 s remain.
    const double remaining = totalRecordTime - (now() - replayStart_);
    if (remaining > kOnTime) {
        eng::Log::Info("[等待结束] 剩余时间: " + F2(remaining) + "s");
        co_await eng::WaitSeconds(static_cast<float>(remaining - kOnTime));
    }
    eng::Log::Info("[重放结束]");
    isReplaying = false;
    // Keep this call last: it stops replay_, the very routine that is running here.
    StopReplay();
}

void AudioRecordManager::ExecuteEvent(const AudioEvent& e) {
    if (e.eventType == EventType::MuteAll) {
        // The stage lands where the press left it; the performers' own reports of the press, replayed
        // beside it, then change nothing more.
        ++eventsReplayed;
        const bool on = e.musicBoxId == "1";
        eng::Log::Info(std::string("[全部静音] ") + (on ? "开" : "关"));
        if (MusicGameManager* stage = MusicGameManager::Instance(); stage && stage->isMute != on)
            stage->MuteAll();
        return;
    }
    Character* c = FindCharacterById(e.characterId);
    if (!c) {
        eng::Log::Error("[错误] 未找到Character: " + e.characterId);
        return;
    }
    ++eventsReplayed;
    const std::string& name = c->gameObject()->name;
    eng::Log::Info("[执行] Character=" + name + ", 当前ID=" + c->id + ", " +
                   "目标事件类型=" + std::string(EventTypeName(e.eventType)));
    switch (e.eventType) {
        case EventType::PlaceMusicBox: {
            // An object the set lacks has no item to give it back to: the performer would hold it
            // for good.
            const MusicGameManager* stage = MusicGameManager::Instance();
            const MusicObjectDataSO* set = stage ? stage->MusicObjectData.get() : nullptr;
            if (set && e.musicBoxId != MusicObjectData::kEmptyId && !set->GetMusicObjectData(e.musicBoxId)) {
                eng::Log::Warning("[警告] 音乐配置中没有音乐盒 " + e.musicBoxId +
                                  "，跳过放置 Character=" + name);
                break;
            }
            eng::Log::Info("[放置音乐盒] Character=" + name + ", MusicBoxID=" + e.musicBoxId);
            eng::Log::Info("[开始放置] Character=" + name + ", MusicBoxID=" + e.musicBoxId);
            // The object the player gave this performer during the replay goes back to its item.
            if (c->id != MusicObjectData::kEmptyId && c->id != e.musicBoxId)
                UpdateDragHandlerSelection(c->id, false);
            c->UpdateCharacter(e.musicBoxId);
            UpdateDragHandlerSelection(e.musicBoxId, true);
            // Started after the performer's own start-up routine, so after the same wait it runs
            // after it and the recorded clip is the one left playing.
            StartCoroutine(PlaceAfterWait(c, e.musicBoxId, e.clipIndex, c->assignments()));
            break;
        }
        case EventType::RemoveMusicBox:
            eng::Log::Info("[移除音乐盒] Character=" + name);
            if (c->id != MusicObjectData::kEmptyId && c->id != e.musicBoxId)
                UpdateDragHandlerSelection(c->id, false);
            c->UpdateCharacter(MusicObjectData::kEmptyId);
            UpdateDragHandlerSelection(e.musicBoxId, false);
            break;
        case EventType::Mute:
            eng::Log::Info("[静音] Character=" + name);
            c->Mute();
            break;
        case EventType::UnMute:
            eng::Log::Info("[取消静音] Character=" + name);
            c->MuteCancel();
            break;
        case EventType::MuteOthers:
            eng::Log::Info("[静音其他] 触发Character=" + name);
            c->MuteOtherToggle();
            break;
        case EventType::MuteAll:
            break;  // handled above
    }
}

// The parameters are held by value because the routine outlives the call that started it, and the
// performer is a Ref so that one destroyed during the wait reads as null.
eng::Routine AudioRecordManager::PlaceAfterWait(eng::Ref<Character> performer, std::string musicBoxId,
                                                int clipIndex, int assignment) {
    const float wait = StageWaitTime();
    if (Character* c = performer.get())
        eng::Log::Info("[等待初始化] Character=" + c->gameObject()->name + ", 等待时间=" + Plain(wait) + "s");
    co_await eng::WaitSeconds(wait);
    Character* c = performer.get();
    // With no recorded clip (-1) the random clip chosen by the performer's start-up keeps playing.
    if (!c || clipIndex < 0) co_return;
    // A later assignment of the performer starts its own clip after its own wait.
    if (c->assignments() != assignment || c->id != musicBoxId) co_return;
    eng::Log::Info("[播放音频] Character=" + c->gameObject()->name +
                   ", 音频索引=" + std::to_string(clipIndex));
    c->PlayAudioClip(clipIndex, false);
}

// Serves both an early stop and the normal end of Replay. PlaceAfterWait routines still waiting
// are not stopped here; they end through their own check of what the performer holds.
void AudioRecordManager::StopReplay() {
    StopCoroutine(replay_);
    replay_ = {};
    isReplaying = false;
    Show(replayPanel, false);
    Show(stopReplayBtn, false);
    ClearAllCharacters();
    Show(recordPanel, true);
}

}  // namespace capy
