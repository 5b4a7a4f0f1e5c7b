/*
 * Runs one performer of the stage, from waking up to dancing on its own sound. Awake finds the
 * components, and a delayed Init sends the authored id through UpdateCharacter, the same path
 * later assignments take. That call resets the performer and starts the StartUp routine, which
 * waits and then hands a clip to StartLoop. From then on Update turns the sound into a level each
 * frame, from note onsets or from the spectrum, and plays an animation when the level is high
 * enough. The id, musicObjectData and the animator's controller link these steps, so they change
 * together.
 */
#include "music/character.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "music/music_game_manager.h"
#include "music/stage_clock.h"

namespace capy {

using EventType = PerformanceRecorder::EventType;

// Update passes this buffer to GetSpectrumData with kSpectrumBins as its length, so it must never
// be shorter than that.
Character::Character() : spectrumData(kSpectrumBins, 0.0f) {}

std::shared_ptr<MusicObjectDataSO> Character::ActiveSet() {
    MusicGameManager* stage = MusicGameManager::Instance();
    return stage ? stage->MusicObjectData : nullptr;
}

// Replacing entrySet_ can release the set that musicObjectData still points into, so the caller
// stores the result there at once. Null when the stage has no set or the set has no such entry.
const MusicObjectData* Character::TakeEntry(const std::string& entryId) {
    entrySet_ = ActiveSet();
    return entrySet_ ? entrySet_->GetMusicObjectData(entryId) : nullptr;
}

void Character::SetBody(const MusicObjectData* entry) {
    if (!entry) return;  // no entry: the body stays as it is
    if (eng::SpriteRenderer* r = spriteRenderer.get()) r->sprite = entry->sprite_normal;
}

void Character::Report(EventType type, const std::string& musicBoxId) const {
    if (PerformanceRecorder* r = PerformanceRecorder::Instance())
        r->RecordEvent(characterId, musicBoxId, type);
}

void Character::Awake() {
    animator = GetComponent<eng::Animator>();
    spriteRenderer = GetComponent<eng::SpriteRenderer>();
    audioSource = GetComponent<eng::AudioSource>();
    tipMenu = gameObject()->childCount() > 0 ? gameObject()->GetChild(0) : nullptr;
    if (!animator) eng::Log::Warning("[Character] " + gameObject()->name + " 缺少 Animator，无法播放动画");
    // Done before Init's first report, which already carries this id.
    if (characterId.empty()) characterId = gameObject()->name;
}

void Character::Start() {
    Invoke(
        "Init", [this] { Init(); }, kInitDelay);
}

void Character::OnDestroy() {
    LeaveStage();
}

void Character::Init() {
    std::shared_ptr<MusicObjectDataSO> set = ActiveSet();
    if (!set) eng::Log::Warning("[Character] " + characterId + ": 舞台没有音乐配置");
    if (set) {
        selectedSprite = set->sprite_selected;
        SetBody(set->GetMusicObjectData(id));
    }
    // Runs even without a set: the entry is then null and StartUp installs no controller and no
    // clip.
    UpdateCharacter(id);
}

void Character::UpdateCharacter(const std::string& newId) {
    // Reported before id changes, because a removal names the object being taken away: holding "3"
    // and handed "0", it reports RemoveMusicBox with "3".
    if (newId != MusicObjectData::kEmptyId)
        Report(EventType::PlaceMusicBox, newId);
    else
        Report(EventType::RemoveMusicBox, id);

    // Counts a repeat of the same id too, so a replay's PlaceAfterWait for an earlier assignment
    // finds a different number and leaves the clip alone.
    ++assignments_;
    isSelecting = false;
    isStart = false;
    id = newId;
    // StartUp reads both id and musicObjectData, so they are in place before it is started below.
    musicObjectData = TakeEntry(id);
    EndSolo();
    MuteCancel();
    StartCoroutine(StartUp());

    LeaveStage();
    if (eng::AudioSource* src = audioSource.get()) {
        src->clip = nullptr;
        src->loop = false;
        src->Stop();
    }
}

eng::Routine Character::StartUp() {
    eng::Animator* anim = animator.get();
    if (id == MusicObjectData::kEmptyId) {
        // The empty look comes with the empty entry's idle animations at once.
        threshold = 0.0f;
        if (anim)
            anim->SetRuntimeAnimatorController(musicObjectData ? musicObjectData->animatorController
                                                               : nullptr);
        animationClips = musicObjectData ? musicObjectData->animationClips
                                         : std::vector<std::shared_ptr<eng::AnimationClip>>{};
        SetBody(musicObjectData);
        co_return;
    }
    // Without a controller Update stops before listening and PlayRandomAnimation does nothing, so
    // the performer holds still during the wait.
    if (anim) anim->SetRuntimeAnimatorController(nullptr);
    threshold = musicObjectData ? musicObjectData->threshold : 0.0f;
    SetBody(musicObjectData);
    const MusicGameManager* stage = MusicGameManager::Instance();
    co_await eng::WaitSeconds(stage ? stage->waitTime : kDefaultWaitTime);

    // Whatever the performer holds by now is what starts.
    const MusicObjectData* entry = musicObjectData;
    // Fetched again because the animator may have been destroyed during the wait.
    if ((anim = animator.get()))
        anim->SetRuntimeAnimatorController(entry ? entry->animatorController : nullptr);
    animationClips = entry ? entry->animationClips : std::vector<std::shared_ptr<eng::AnimationClip>>{};
    // An entry without audio keeps the controller and animations just installed, but it never
    // reaches StartLoop and so does not join the stage.
    if (id == MusicObjectData::kEmptyId || !entry || entry->audioClips.empty()) co_return;
    const int index = eng::Random::Range(0, static_cast<int>(entry->audioClips.size()));
    std::shared_ptr<eng::AudioClip> clip = entry->audioClips[static_cast<size_t>(index)];
    if (!clip || !audioSource) co_return;
    StartLoop(std::move(clip));
    // The pick is random, so its index is recorded for a replay to start the same clip.
    if (PerformanceRecorder* r = PerformanceRecorder::Instance())
        r->RecordClipStarted(characterId, id, index);
}

void Character::StartLoop(std::shared_ptr<eng::AudioClip> clip) {
    eng::AudioSource* src = audioSource.get();
    if (!src || !clip) return;
    if (src->isPlaying()) src->Stop();
    src->clip = std::move(clip);
    src->loop = true;
    // On the stage's transport at the next bar line: every loop's first beat falls on a first beat
    // of the band, whoever started first. A muted performer's loop starts too, silently, so it is in
    // time when heard.
    PlayOnNextBar(*src);
    JoinStage();
}

void Character::JoinStage() {
    if (MusicGameManager* stage = MusicGameManager::Instance()) stage->AddActiveCharacter(gameObject());
}

void Character::LeaveStage() {
    if (MusicGameManager* stage = MusicGameManager::Instance()) stage->RemoveActiveCharacter(gameObject());
}

void Character::Update() {
    const bool holds = id != MusicObjectData::kEmptyId;
    if (eng::GameObject* menu = tipMenu.get(); menu && menu->activeSelf() != holds) menu->SetActive(holds);

    eng::Animator* anim = animator.get();
    if (!anim || isSelecting || !anim->hasController()) return;
    const float now = static_cast<float>(world().time().time);
    if (!holds) {
        // With the initial duration of 1, the first idle animation comes once game time reaches 1
        // s; after that each gap is drawn anew.
        if (now - lastPlayTime >= duration) {
            PlayRandomAnimation();
            lastPlayTime = now;
            duration = eng::Random::Range(kIdleIntervalMin, kIdleIntervalMax);
        }
        return;
    }

    // A clip with notes dances on them: the level is the strength of the strongest onset the
    // playhead passed since the last frame. A steady sound (no onsets) is listened to instead.
    eng::AudioSource* src = audioSource.get();
    float level = 0.0f;
    if (src && TakeOnsets(*src)) {
        level = OnsetLevel(*src);
    } else {
        if (src)
            src->GetSpectrumData(spectrumData.data(), kSpectrumBins, 0, eng::FFTWindow::BlackmanHarris);
        else
            std::fill(spectrumData.begin(), spectrumData.end(), 0.0f);
        level = CalculateHighFrequencyAverage();
    }
    // A threshold of -1 means one animation regardless of level. isStart then also blocks the test
    // below until the next UpdateCharacter clears it.
    if (threshold == -1.0f && !isStart) {
        isStart = true;
        PlayRandomAnimation();
        return;
    }
    // With sensitivity 2 and threshold 0.5, a level of 0.3 gives 0.6 and passes. The entry's
    // duration is the shortest gap between two animations; an onset passed within it is used up,
    // not saved for later.
    if (level * sensitivity > threshold && musicObjectData &&
        now - lastPlayTime >= musicObjectData->duration && !isStart) {
        PlayRandomAnimation();
        lastPlayTime = now;
    }
}

// Compares against a weak pointer, so remembering the clip does not keep it alive. A new clip puts
// the playhead back to -1, ahead of frame 0.
bool Character::TakeOnsets(const eng::AudioSource& src) {
    if (src.clip != onsetClip_.lock()) {
        onsetClip_ = src.clip;
        onsets_ = src.clip ? OnsetsOf(*src.clip) : std::vector<Onset>{};
        lastOnsetFrame_ = -1;
    }
    return !onsets_.empty();
}

float Character::OnsetLevel(const eng::AudioSource& src) {
    const int64_t length = src.clip->samplesPerChannel();
    const eng::AudioSystem* audio = world().GetSystem<eng::AudioSystem>();
    if (src.onTransport() && audio && audio->transportFrames() < src.transportStart()) {
        lastOnsetFrame_ = -1;  // waiting for its bar line: its first note is still to come
        return 0.0f;
    }
    // Seconds become a frame index: 1.5 s at 44100 Hz is frame 66150. The clamp keeps it within
    // the clip, and at 0 for an empty one.
    const int64_t now = std::clamp<int64_t>(
        static_cast<int64_t>(std::floor(static_cast<double>(src.time()) * src.clip->frequency)), 0,
        std::max<int64_t>(0, length - 1));
    // The position moves on even when nothing is playing, so notes passed in silence are not
    // counted later. After a loop wraps, now is smaller than from, which is why only equality
    // counts as no movement.
    const int64_t from = lastOnsetFrame_;
    lastOnsetFrame_ = now;
    if (!src.isPlaying() || now == from) return 0.0f;  // silent notes are not danced to
    return StrongestOnset(onsets_, from, now, length);
}

float Character::CalculateHighFrequencyAverage() const {
    const int n = static_cast<int>(spectrumData.size());
    const int first = std::clamp(highFrequencyRangeStart, 0, n);
    // Also prevents a division by zero. With 256 bins and a start of 180, the sum covers 76 bins
    // and is divided by 76.
    if (first >= n) return 0.0f;
    float sum = 0.0f;
    for (int i = first; i < n; ++i) sum += spectrumData[static_cast<size_t>(i)];
    return sum / static_cast<float>(n - first);
}

void Character::PlayRandomAnimation() {
    eng::Animator* anim = animator.get();
    if (animationClips.empty() || !anim || !anim->hasController()) return;
    const auto& clip =
        animationClips[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(animationClips.size())))];
    if (clip) anim->Play(clip->name);
}

void Character::UpdateSprite(bool selecting) {
    eng::Log::Info(std::string("UpdateSprite: ") + (selecting ? "True" : "False"));
    isSelecting = selecting;
    std::shared_ptr<MusicObjectDataSO> set = ActiveSet();
    if (eng::Animator* anim = animator.get()) {
        const MusicObjectData* empty = set ? set->GetMusicObjectData(MusicObjectData::kEmptyId) : nullptr;
        // Leaving the hover installs the empty entry's controller whatever id is held, so calling
        // this on a performer with an object would take away that object's animations.
        anim->SetRuntimeAnimatorController(selecting || !empty ? nullptr : empty->animatorController);
    }
    if (selecting) {
        if (eng::SpriteRenderer* r = spriteRenderer.get()) r->sprite = selectedSprite;
    } else {
        SetBody(set ? set->GetMusicObjectData(id) : nullptr);
    }
}

}  // namespace capy
