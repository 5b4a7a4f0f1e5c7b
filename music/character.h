#pragma once
// Character: one capybara performer of the music stage. It holds no music object (id "0", the empty
// look with idle animations) or exactly one. Handed an object it changes its look, waits the stage's
// start-up time, installs the object's animator controller and loops one of the object's clips; then
// it follows its OWN sound every frame and animates while its level times `sensitivity` is above
// `threshold`. A clip with notes is followed by its onsets (clip_onsets.h, read once per clip): the
// level is the strength of the onset the playhead just passed, so it dances on the part's notes. A
// steady clip is listened to: the level is the mean of the high bins (180..255 of 256, channel 0,
// Blackman-Harris).
//
// The object carries an Animator, a SpriteRenderer (the body) and an AudioSource; its first child is
// the tip menu, shown while an object is held. Audible means the audio source is enabled; muted means
// the audio source and the animator are both disabled. What happens is reported to the registered
// PerformanceRecorder, if any. A press on the performer gives its object back.
//
// Split by concern: character.cpp (creation, assignment, start-up, listening, hover),
// character_mute.cpp (muting and the solo), character_give_back.cpp (give-back and its motion),
// character_audio.cpp (the replay operations).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/pointer_input.h"
#include "music/clip_onsets.h"
#include "music/music_object_data_so.h"
#include "music/performance_recorder.h"

namespace capy {

class Character : public eng::Component, public eng::IPointerDownHandler {
  public:
    static constexpr int kSpectrumBins = 256;
    static constexpr float kInitDelay = 0.2f;        // seconds from first activation to Init
    static constexpr float kDefaultWaitTime = 2.0f;  // start-up wait when the stage has no controller
    static constexpr float kIdleIntervalMin = 0.5f;  // seconds between idle animations, redrawn each time
    static constexpr float kIdleIntervalMax = 3.0f;
    static constexpr float kSinkDepth = 5.0f;  // world units the give-back motion sinks
    static constexpr float kSinkTime = 0.3f;   // seconds
    static constexpr float kRiseTime = 0.2f;
    static constexpr float kRestJitter = 0.5f;  // the resting height moves by up to this after a give-back
    static constexpr float kRestHeightMin = 0.0f;
    static constexpr float kRestHeightMax = 1.5f;

    // ---- designer-set ----
    std::string characterId;  // 标识参数: the recorder finds the performer by it; default its object's name
    std::string id = MusicObjectData::kEmptyId;  // the music object held; the initial one is authored
    float duration = 1.0f;     // seconds between idle animations of the empty performer (0.5 to 3)
    float sensitivity = 1.0f;  // 音乐: gain on the measured level before it meets the threshold

    // ---- state ----
    std::shared_ptr<eng::Sprite> selectedSprite;       // the body while a dragged item hovers
    const MusicObjectData* musicObjectData = nullptr;  // the active set's entry for `id`, or none
    float threshold = 0.5f;           // overwritten from the held entry (0 when empty) at each assignment
    std::vector<float> spectrumData;  // kSpectrumBins magnitudes, allocated once
    int highFrequencyRangeStart = 180;
    std::vector<std::shared_ptr<eng::AnimationClip>> animationClips;  // copied from the held entry
    eng::Ref<eng::Animator> animator;
    eng::Ref<eng::AudioSource> audioSource;
    eng::Ref<eng::SpriteRenderer> spriteRenderer;
    float lastPlayTime = 0.0f;          // game seconds when the last idle or sound-driven animation started
    bool isSelecting = false;           // a dragged item hovers over this performer
    bool isStart = false;               // the automatic animation of a threshold -1 object has started
    eng::Ref<eng::GameObject> tipMenu;  // the first child

    Character();

    void Awake() override;
    // Schedules Init kInitDelay seconds later.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Takes the active set's highlight and body sprites, then assigns the authored id.
    void Init();
    // Hands music object `id` to the performer ("0" empties it): reports, takes the entry, unmutes,
    // starts the start-up routine (which waits the stage's waitTime before the sound), resets the audio.
    void UpdateCharacter(const std::string& id);
    // The hover highlight of a dragged item, on or off (only empty performers are highlighted).
    void UpdateSprite(bool isSelecting);
    // Gives the held object back to every item carrying it, with the sink-and-rise motion.
    void PushThis();
    void OnPointerDown(const eng::PointerEventData& e) override;

    // Disables the audio source and the animator (reports Mute if it was audible).
    void Mute();
    // Enables them again (reports UnMute if it was muted); the loop is heard where the band is.
    void MuteCancel();
    void MuteToggle();
    // A solo: the first press mutes every other audible performer holding another object and
    // remembers them; the next press gives back exactly those. Reports MuteOthers both times.
    void MuteOtherToggle();
    bool isAudible() const;
    bool isSoloing() const { return soloing_; }
    // The sink-and-rise of a give-back is under way (presses wait for it to end).
    bool isGivingBack() const;
    // Counts UpdateCharacter calls, so a caller can tell whether the assignment it made still holds.
    int assignments() const { return assignments_; }

    // Replay: starts clip `clipIndex` of the held entry as a loop (ignored when out of range or
    // absent); reports PlaceMusicBox when `recordEvent`.
    void PlayAudioClip(int clipIndex, bool recordEvent);
    // Stops a playing sound and reports the object as removed; the id stays.
    void StopAudio();
    // Starts `clip` as a loop unless the audio source already has a clip.
    void PlayAudio(std::shared_ptr<eng::AudioClip> clip);
    // Plays one random clip of animationClips as a state of the animator.
    void PlayRandomAnimation();
    // The mean of spectrumData from highFrequencyRangeStart to the last bin.
    float CalculateHighFrequencyAverage() const;

  private:
    // Finds the onsets of the source's clip when the clip has changed; true when it has any.
    bool TakeOnsets(const eng::AudioSource& src);
    // The strongest onset the playhead passed since the last call (0 while silent or waiting).
    float OnsetLevel(const eng::AudioSource& src);
    eng::Routine StartUp();
    eng::Routine SinkAndRise();

    // The stage's active set, or none.
    static std::shared_ptr<MusicObjectDataSO> ActiveSet();
    // Entry `entryId` of the active set, keeping the set alive for musicObjectData.
    const MusicObjectData* TakeEntry(const std::string& entryId);
    void SetBody(const MusicObjectData* entry);
    void Report(PerformanceRecorder::EventType type, const std::string& musicBoxId) const;
    // Sets the clip as a loop and starts it on the stage's transport at the next bar line.
    void StartLoop(std::shared_ptr<eng::AudioClip> clip);
    void JoinStage();
    void LeaveStage();
    void EndSolo();

    std::shared_ptr<MusicObjectDataSO> entrySet_;  // the set musicObjectData points into
    bool soloing_ = false;
    eng::RoutineHandle giveBack_;
    int assignments_ = 0;
    std::vector<eng::Ref<Character>> soloMuted_;
    std::weak_ptr<eng::AudioClip> onsetClip_;  // the clip onsets_ were found in
    std::vector<Onset> onsets_;
    int64_t lastOnsetFrame_ = -1;  // clip frame of the playhead at the last frame; -1 before its start
};

}  // namespace capy
