#pragma once
// AudioSource: plays one clip into the mix. Set the fields, then call Play:
//
//   src->clip = clip; src->loop = true; src->volume = 0.8f; src->Play();
//
// The fields are read when an operation is called and again at the end of every frame, so a change
// of volume, loop or mute is heard from the next buffer on. Assigning another clip stops the source.
//
// A disabled source, or one whose object is inactive, is silent: it reports not playing and a
// silent output and spectrum. Its place is kept, so enabling it again resumes where it stopped.
// Play on a disabled source is refused with a warning. Without an AudioSystem in the world a source
// keeps its state but makes no sound.
#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/spectrum_analyzer.h"
#include "engine/core/component.h"

namespace eng {

class AudioSystem;

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;  // none: the source stays silent
    float volume = 1.0f;              // gain; values above 1 amplify (2 = twice as loud)
    bool loop = false;                // wrap seamlessly at the clip's end
    bool mute = false;                // keeps playing, contributes silence

    // From the clip's start, at the next buffer. Again while playing: restarts.
    void Play();
    // Starts from the clip's start at `dspTime` seconds on the audio clock (AudioSystem::dspTime),
    // sample-exactly; a time already past starts at once. isPlaying is true while it waits.
    void PlayScheduled(double dspTime);
    // A loop on the transport (AudioSystem::transportFrames): from the clip's start at transport
    // frame `startFrame`, and from then on its playhead is always (transport - startFrame) modulo
    // the clip's length, sample-exactly inside the mixer's blocks. Muting, disabling or pausing the
    // source silences it while the playhead runs on, so it comes back in time; a start already past
    // joins where the clip would be by now. Accepted while disabled (silent until enabled).
    void PlayOnTransport(uint64_t startFrame);
    // Playing (or waiting) on the transport, as PlayOnTransport started it.
    bool onTransport() const { return playing_ && locked_; }
    // The transport frame the last PlayOnTransport started from.
    uint64_t transportStart() const { return transportStart_; }
    // Halts and rewinds.
    void Stop();
    // Halts and keeps the position; UnPause continues from it.
    void Pause();
    void UnPause();
    // Playing and audible-capable: enabled, active, not paused, not ended.
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;
    // Moves the play position to `seconds` (clamped into the clip).
    void SetTime(float seconds);

    // The newest `n` (1..2048) frames this source contributed on `channel` (0 left, 1 right),
    // after volume and mute, oldest first.
    void GetOutputData(float* out, int n, int channel) const;
    // `n` bins (a power of two, 64..1024; the game uses 256) of this source's own output on
    // `channel`, from its newest 2n frames. See spectrum_analyzer.h for the scaling.
    void GetSpectrumData(float* out, int n, int channel, FFTWindow window) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Used by AudioSystem: pushes changed fields to the mixer.
    void SyncFields() const;
    // The system is going away (or dropped this source): forget the voice.
    void DetachFromSystem();

private:
    bool EnsureVoice() const;
    bool ClipUsable(const AudioClip& c) const;
    void RefreshEnded() const;
    uint64_t SendSimple(int op, bool flag = false, float value = 0.0f) const;
    void SendPlay(int op, uint64_t startFrame);

    mutable AudioSystem* system_ = nullptr;
    mutable int voice_ = -1;
    mutable uint64_t acquireSeq_ = 0;
    mutable bool noSystemLogged_ = false;
    mutable std::shared_ptr<AudioClip> sentClip_;
    mutable bool sentClipUsable_ = false;
    mutable float sentVolume_ = 1.0f;
    mutable bool sentLoop_ = false;
    mutable bool sentMute_ = false;
    mutable bool badVolumeLogged_ = false;
    mutable bool playing_ = false;   // playing or scheduled, as far as the main thread knows
    mutable bool paused_ = false;
    mutable bool locked_ = false;    // the last Play was PlayOnTransport
    uint64_t transportStart_ = 0;
    mutable uint32_t gen_ = 0;       // generation of the last Play
    mutable uint64_t posSeq_ = 0;    // last command that set the position
    mutable double requestedTime_ = 0.0;  // position that command set, seconds
};

}  // namespace eng
