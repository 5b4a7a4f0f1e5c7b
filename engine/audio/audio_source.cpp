/*
 * Keeps a component's fields and play state in step with one mixer voice. Playback calls start
 * with SyncFields, which takes a voice when there is none and sends what differs from the last
 * values sent, so a changed field reaches the mixer at the next sync, not on assignment. Play
 * state is held here and corrected from the voice's feedback: posSeq_ tells from which command on
 * a reading counts, and gen_ which start has ended. Without a voice the state is still tracked,
 * but nothing sounds.
 */
#include "engine/audio/audio_source.h"

#include <cmath>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

namespace {
std::string ObjectName(const Component& c) { return c.gameObject() ? c.gameObject()->name : std::string("?"); }
}  // namespace

// Failure is not remembered: each sync tries again, so a voice freed later can still be taken.
// Only the log line is limited to one, and the flag covers both messages.
bool AudioSource::EnsureVoice() const {
    if (voice_ >= 0) return true;
    if (!system_) system_ = world().GetSystem<AudioSystem>();
    if (!system_) {
        if (!noSystemLogged_) {
            noSystemLogged_ = true;
            Log::Info("AudioSource: the world has no AudioSystem; \"" + ObjectName(*this) + "\" makes no sound");
        }
        return false;
    }
    voice_ = system_->AcquireVoice(const_cast<AudioSource*>(this), &acquireSeq_);
    if (voice_ < 0) {
        if (!noSystemLogged_) {
            noSystemLogged_ = true;
            Log::Warning("AudioSource: all " + std::to_string(AudioMixer::kMaxVoices) + " voices are in use; \"" +
                         ObjectName(*this) + "\" stays silent");
        }
        return false;
    }
    // A fresh voice starts from the mixer's defaults; the next sync sends whatever differs.
    sentClip_.reset();
    sentClipUsable_ = false;
    // These must match the initial values of the mixer's Voice. If they drifted apart, a field
    // equal to the value here would never be sent.
    sentVolume_ = 1.0f;
    sentLoop_ = sentMute_ = false;
    VoiceCommand c;
    c.op = VoiceOp::SetActive;
    c.voice = voice_;
    // SyncFields does not cover the active state, and OnEnable and OnDisable send nothing without
    // a voice, so a new voice has to be told here.
    c.flag = isActiveAndEnabled();
    system_->mixer().Send(c);
    return true;
}

// The clip goes along with the voice because the audio thread may still be reading its samples. A
// second call finds voice_ at -1 and releases nothing.
void AudioSource::DetachFromSystem() {
    if (system_ && voice_ >= 0) system_->ReleaseVoice(this, voice_, std::move(sentClip_));
    voice_ = -1;
    system_ = nullptr;
    sentClip_.reset();
    sentClipUsable_ = false;
    playing_ = paused_ = false;
}

// The mixer reads anything that is not mono as stereo pairs, so other channel counts must stop
// here.
bool AudioSource::ClipUsable(const AudioClip& c) const {
    const bool ok = (c.channels == 1 || c.channels == 2) && c.frequency >= 1000 && c.frequency <= 384000 &&
                    c.samplesPerChannel() > 0;
    if (!ok)
        Log::Warning("AudioSource: clip \"" + c.name + "\" cannot be played (" + std::to_string(c.channels) +
                     " channels, " + std::to_string(c.frequency) + " Hz, " +
                     std::to_string(static_cast<int64_t>(c.samplesPerChannel()) * c.channels) +
                     " samples); \"" + ObjectName(*this) + "\" stays silent");
    return ok;
}

// For commands that need no more than a flag or a value. The caller makes sure that a voice is
// held.
uint64_t AudioSource::SendSimple(int op, bool flag, float value) const {
    VoiceCommand c;
    c.op = static_cast<VoiceOp>(op);
    c.voice = voice_;
    c.flag = flag;
    c.value = value;
    return system_->mixer().Send(c);
}

void AudioSource::SyncFields() const {
    const bool haveVoice = EnsureVoice();
    // Compares which clip is set, not its contents: editing the same clip in place does not count
    // as a change.
    if (clip != sentClip_) {
        const bool usable = clip && ClipUsable(*clip);
        uint64_t seq = 0;
        if (haveVoice) {
            VoiceCommand c;
            c.op = VoiceOp::SetClip;
            c.voice = voice_;
            // For a missing or unusable clip the command keeps its null samples, which stops the
            // voice and leaves it empty.
            if (usable) {
                c.samples = clip->samples().data();  // waits for a clip still decoding
                c.frames = clip->samplesPerChannel();
                c.channels = clip->channels;
                c.rate = clip->frequency;
            }
            seq = system_->mixer().Send(c);
            // The old clip is handed over with the number of the command that replaces it; until
            // the mixer has completed that number, its samples may still be read.
            system_->RetireClip(std::move(sentClip_), seq);
        }
        // Recorded without a voice too, so an unusable clip is not warned about at each sync.
        // Gaining a voice resets this, and the clip is then sent as new.
        sentClip_ = clip;
        sentClipUsable_ = usable;
        // A new clip stops the source, as a replaced record would.
        playing_ = paused_ = false;
        requestedTime_ = 0.0;
        posSeq_ = seq;
    }
    if (!haveVoice) return;
    float v = volume;
    if (!std::isfinite(v) || v < 0.0f) {
        if (!badVolumeLogged_) {
            badVolumeLogged_ = true;
            Log::Warning("AudioSource: volume " + std::to_string(v) + " of \"" + ObjectName(*this) +
                         "\" is not a gain; using 0");
        }
        // NaN has to be gone before the comparison below: it never equals itself and would be sent
        // again at every sync.
        v = 0.0f;
    }
    if (v != sentVolume_) {
        sentVolume_ = v;
        SendSimple(static_cast<int>(VoiceOp::SetVolume), false, v);
    }
    if (loop != sentLoop_) {
        sentLoop_ = loop;
        SendSimple(static_cast<int>(VoiceOp::SetLoop), loop);
    }
    if (mute != sentMute_) {
        sentMute_ = mute;
        SendSimple(static_cast<int>(VoiceOp::SetMute), mute);
    }
}

// Both tests are needed. If gen 7 has ended and gen 8 was just sent, the feedback still speaks of
// 7 and the source goes on counting as playing.
void AudioSource::RefreshEnded() const {
    if (voice_ < 0 || !playing_) return;
    const AudioMixer::VoiceStatus s = system_->mixer().ReadVoice(voice_);
    if (s.appliedSeq >= posSeq_ && s.endedGen == gen_) {
        playing_ = false;
        requestedTime_ = 0.0;
    }
}

void AudioSource::Play() { PlayScheduled(0.0); }

void AudioSource::PlayScheduled(double dspTime) {
    SyncFields();
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource: cannot play a disabled audio source (\"" + ObjectName(*this) + "\")");
        return;
    }
    uint64_t startFrame = 0;
    if (system_ && std::isfinite(dspTime) && dspTime > 0.0)
        startFrame = static_cast<uint64_t>(std::llround(dspTime * system_->sampleRate()));
    SendPlay(static_cast<int>(VoiceOp::Play), startFrame);
}

// Has no check for a disabled source, unlike PlayScheduled: the locked voice runs on in silence
// and is heard in time once enabled.
void AudioSource::PlayOnTransport(uint64_t startFrame) {
    SyncFields();
    transportStart_ = startFrame;
    SendPlay(static_cast<int>(VoiceOp::PlayLocked), startFrame);
}

void AudioSource::SendPlay(int op, uint64_t startFrame) {
    if (!clip || !sentClipUsable_) {
        playing_ = false;  // no clip: silent, as asked
        return;
    }
    playing_ = true;
    paused_ = false;
    locked_ = op == static_cast<int>(VoiceOp::PlayLocked);
    requestedTime_ = 0.0;
    if (voice_ < 0) return;
    gen_ = system_->NextGeneration();
    VoiceCommand c;
    c.op = static_cast<VoiceOp>(op);
    c.voice = voice_;
    c.gen = gen_;
    c.startFrame = startFrame;
    // Feedback from before this command describes the previous start, so time() and RefreshEnded
    // ignore it.
    posSeq_ = system_->mixer().Send(c);
}

void AudioSource::Stop() {
    SyncFields();
    playing_ = paused_ = false;
    requestedTime_ = 0.0;
    if (voice_ >= 0) posSeq_ = SendSimple(static_cast<int>(VoiceOp::Stop));
}

void AudioSource::Pause() {
    SyncFields();
    // A one-shot that has already run out must be noticed first, or it would become paused and
    // UnPause would report it as playing.
    RefreshEnded();
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
    if (voice_ >= 0) SendSimple(static_cast<int>(VoiceOp::Pause));
}

void AudioSource::UnPause() {
    SyncFields();
    if (!paused_) return;
    paused_ = false;
    playing_ = true;
    if (voice_ >= 0) SendSimple(static_cast<int>(VoiceOp::UnPause));
}

bool AudioSource::isPlaying() const {
    SyncFields();
    RefreshEnded();
    // Disabling hides playing_ without clearing it, so the source can report playing again once
    // enabled.
    return playing_ && isActiveAndEnabled();
}

float AudioSource::time() const {
    SyncFields();
    if (!sentClip_ || !sentClipUsable_) return 0.0f;
    if (voice_ >= 0) {
        const AudioMixer::VoiceStatus s = system_->mixer().ReadVoice(voice_);
        // Until the mixer has applied the last start, stop or seek, its position is out of date
        // and the requested time is answered instead.
        if (s.appliedSeq >= posSeq_) return static_cast<float>(s.position / sentClip_->frequency);
    }
    return static_cast<float>(requestedTime_);
}

void AudioSource::SetTime(float seconds) {
    SyncFields();
    if (!sentClip_ || !sentClipUsable_) return;
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        Log::Warning("AudioSource: time " + std::to_string(seconds) + " is not a position in the clip; using 0");
        seconds = 0.0f;
    }
    const int64_t frames = sentClip_->samplesPerChannel();
    // Capped at the last frame: 5 seconds into a 44100-frame clip at 44100 Hz becomes frame 44099.
    const double exact = std::min(static_cast<double>(seconds) * sentClip_->frequency, static_cast<double>(frames - 1));
    requestedTime_ = exact / sentClip_->frequency;
    if (voice_ < 0) return;
    VoiceCommand c;
    c.op = VoiceOp::SetPosition;
    c.voice = voice_;
    locked_ = false;  // the mixer takes an explicit place off the transport
    c.index = static_cast<int64_t>(std::floor(exact));
    c.rem = std::llround((exact - std::floor(exact)) * system_->sampleRate());
    // Rounding can reach a whole frame: a fraction of 0.99999 at 48000 Hz gives 48000, while rem
    // has to stay below the device rate.
    if (c.rem >= system_->sampleRate()) c.rem = system_->sampleRate() - 1;
    posSeq_ = system_->mixer().Send(c);
}

void AudioSource::GetOutputData(float* out, int n, int channel) const {
    if (!AudioSystem::CheckOutputArgs("AudioSource.GetOutputData", out, n, channel)) return;
    if (!isActiveAndEnabled() || voice_ < 0) return;
    // Before the Acquire is applied, the history can still hold the sound of the voice's previous
    // owner.
    if (system_->mixer().ReadVoice(voice_).appliedSeq < acquireSeq_) return;
    system_->mixer().ReadVoiceHistory(voice_, channel, out, n);
}

void AudioSource::GetSpectrumData(float* out, int n, int channel, FFTWindow window) const {
    if (!AudioSystem::CheckSpectrumArgs("AudioSource.GetSpectrumData", out, n, channel)) return;
    if (!isActiveAndEnabled() || voice_ < 0) return;
    if (system_->mixer().ReadVoice(voice_).appliedSeq < acquireSeq_) return;
    system_->Spectrum(voice_, out, n, channel, window);
}

void AudioSource::OnEnable() {
    // Without a voice there is nothing to tell; EnsureVoice sends the state of the moment when it
    // takes one.
    if (voice_ >= 0) SendSimple(static_cast<int>(VoiceOp::SetActive), true);
}

void AudioSource::OnDisable() {
    if (voice_ >= 0) SendSimple(static_cast<int>(VoiceOp::SetActive), false);
}

void AudioSource::OnDestroy() { DetachFromSystem(); }

}  // namespace eng
