/*
 * Owns the mixer and drives it from SDL's audio callback or, with the null device, from EndFrame
 * on the main thread. Sources borrow a voice index here, and taking or giving one back goes to the
 * mixer as a numbered command. The clip of a released voice is parked under that command's number
 * until the mixer reports it completed. EndFrame fixes the order: sync source fields, flush
 * commands, mix if there is no device, then drop parked clips that are done.
 */
#include "engine/audio/audio_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_conversion.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

namespace {
// SDL gives the length in bytes, while Render wants frames: in stereo float, 4096 bytes / (4 * 2)
// = 512 frames.
void SdlCallback(void* userdata, Uint8* stream, int len) {
    auto* mixer = static_cast<AudioMixer*>(userdata);
    mixer->Render(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * AudioMixer::kChannels));
}
}  // namespace

AudioSystem::AudioSystem(AudioDeviceKind kind, int sampleRate, int bufferFrames)
    : kind_(kind), rate_(sampleRate), bufferFrames_(bufferFrames) {
    // Before the device (and SDL's audio thread) exists, and whatever the device: sounds are
    // converted with the null device too.
    PrepareAudioConversion();
    if (rate_ < 8000 || rate_ > 192000) {
        Log::Warning("AudioSystem: sample rate " + std::to_string(sampleRate) + " Hz is out of range; using 48000");
        rate_ = 48000;
    }
    if (bufferFrames_ < 64 || bufferFrames_ > 8192) {
        Log::Warning("AudioSystem: buffer of " + std::to_string(bufferFrames) + " frames is out of range; using 512");
        bufferFrames_ = 512;
    }
    // The mixer must exist before OpenSdl, which hands its raw pointer to the callback.
    mixer_ = std::make_unique<AudioMixer>(rate_);
    scratch_.resize(2 * SpectrumAnalyzer::kMaxBins);
    nullOutput_.resize(static_cast<size_t>(bufferFrames_) * AudioMixer::kChannels);
    sources_.reserve(AudioMixer::kMaxVoices);
    retired_.reserve(256);
    // Pushed in descending order because AcquireVoice pops from the back, so voice 0 is handed out
    // first.
    for (int v = AudioMixer::kMaxVoices - 1; v >= 0; --v) freeVoices_.push_back(v);
    if (kind_ == AudioDeviceKind::Sdl) OpenSdl();
}

AudioSystem::~AudioSystem() {
    CloseSdl();  // waits for a running callback: nothing below is touched by the audio thread after
    // Iterates over a copy, since ReleaseVoice swaps and pops entries of sources_ and would upset
    // this loop if detaching leads there.
    const std::vector<AudioSource*> sources = sources_;
    for (AudioSource* s : sources) s->DetachFromSystem();
    sources_.clear();
    retired_.clear();
}

AudioSystem* AudioSystem::Find() {
    return World::HasCurrent() ? World::Current().GetSystem<AudioSystem>() : nullptr;
}

void AudioSystem::OpenSdl() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("AudioSystem: cannot start SDL audio (") + SDL_GetError() +
                     "); mixing with the null device");
        kind_ = AudioDeviceKind::Null;
        return;
    }
    sdlInitialised_ = true;
    SDL_AudioSpec want{};
    want.freq = rate_;
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = static_cast<Uint16>(bufferFrames_);
    want.callback = &SdlCallback;
    want.userdata = mixer_.get();
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to the device, so the mixer's rate and layout hold.
    sdlDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (sdlDevice_ == 0) {
        Log::Warning(std::string("AudioSystem: cannot open an SDL audio device (") + SDL_GetError() +
                     "); mixing with the null device");
        // Undoes the subsystem start at once, so CloseSdl later finds neither a device nor a
        // subsystem to close.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlInitialised_ = false;
        kind_ = AudioDeviceKind::Null;
        return;
    }
    // SDL opens devices paused; the callback does not run until this call.
    SDL_PauseAudioDevice(sdlDevice_, 0);
}

void AudioSystem::CloseSdl() {
    if (sdlDevice_ != 0) {
        SDL_CloseAudioDevice(sdlDevice_);
        sdlDevice_ = 0;
    }
    if (sdlInitialised_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlInitialised_ = false;
    }
}

double AudioSystem::dspTime() const { return static_cast<double>(mixer_->framesMixed()) / rate_; }

void AudioSystem::SetVolume(float volume) {
    // The finite test is needed for NaN, which would pass a plain `< 0` comparison.
    if (!std::isfinite(volume) || volume < 0.0f) {
        Log::Warning("AudioListener: volume " + std::to_string(volume) + " is not a gain; using 0");
        volume = 0.0f;
    }
    mixer_->SetMasterVolume(volume);
}

void AudioSystem::EndFrame() {
    for (AudioSource* s : sources_) s->SyncFields();
    mixer_->FlushBacklog();
    if (kind_ == AudioDeviceKind::Null) {
        const float dt = World::HasCurrent() ? World::Current().time().unscaledDeltaTime : 0.0f;
        nullCarry_ += static_cast<double>(dt) * rate_;
        // Rounds to nearest and carries the signed remainder: at 48000 Hz a step of 480.48 frames
        // mixes 480 and carries 0.48, and the next makes 480.96, mixes 481 and carries -0.04.
        int64_t frames = static_cast<int64_t>(std::floor(nullCarry_ + 0.5));
        // A negative total mixes nothing and stays in the carry, to be worked off by later frames.
        if (frames < 0) frames = 0;
        nullCarry_ -= static_cast<double>(frames);
        // Always render once, even for no frames, so commands of this frame take effect now.
        do {
            // nullOutput_ holds only bufferFrames_ frames, so a long frame is split: 1200 frames
            // with a 512 buffer render as 512, 512 and 176.
            const int n = static_cast<int>(std::min<int64_t>(frames, bufferFrames_));
            mixer_->Render(nullOutput_.data(), n);
            frames -= n;
        } while (frames > 0);
    }
    // Comes after the null mix, so clips whose release was applied there can go in this same
    // frame.
    RetireCompleted();
}

void AudioSystem::RetireCompleted() {
    if (retired_.empty()) return;
    const uint64_t done = mixer_->completedSeq();
    std::erase_if(retired_, [done](const Retired& r) { return r.seq <= done; });
}

void AudioSystem::OnComponentDestroyed(Component* c) {
    // Also covers sources destroyed before their Awake ran (no OnDestroy for them).
    if (auto* s = dynamic_cast<AudioSource*>(c)) s->DetachFromSystem();
}

// When no voice is free, returns before writing `acquireSeq` or listing the source, so the caller
// must check for -1 first.
int AudioSystem::AcquireVoice(AudioSource* source, uint64_t* acquireSeq) {
    if (freeVoices_.empty()) return -1;
    const int v = freeVoices_.back();
    freeVoices_.pop_back();
    VoiceCommand c;
    c.op = VoiceOp::Acquire;
    c.voice = v;
    *acquireSeq = mixer_->Send(c);
    sources_.push_back(source);
    return v;
}

void AudioSystem::ReleaseVoice(AudioSource* source, int voice, std::shared_ptr<AudioClip> clip) {
    auto it = std::find(sources_.begin(), sources_.end(), source);
    // Swap-and-pop: removal is cheap but changes the order of sources_, so nothing may rely on
    // that order.
    if (it != sources_.end()) {
        *it = sources_.back();
        sources_.pop_back();
    }
    if (voice < 0 || voice >= AudioMixer::kMaxVoices) return;
    VoiceCommand c;
    c.op = VoiceOp::Release;
    c.voice = voice;
    // The Release's own number guards the clip: RetireCompleted drops this reference only once
    // completedSeq has reached it.
    RetireClip(std::move(clip), mixer_->Send(c));
    // Commands run in order, so the next owner's Acquire cannot overtake this Release.
    freeVoices_.push_back(voice);
}

void AudioSystem::RetireClip(std::shared_ptr<AudioClip> clip, uint64_t seq) {
    if (clip) retired_.push_back({seq, std::move(clip)});
}

namespace {
// Shared by the output and spectrum reads: a buffer to fill, a size the read can serve (`sizeProblem`
// names what is wrong with it, empty when fine) and an existing channel. The buffer is always
// zero-filled, so a refused read answers silence.
bool CheckReadArgs(const char* who, float* out, int n, int channel, const std::string& sizeProblem) {
    // Must come before the fill below, which would write through a null pointer or use a negative
    // length.
    if (!out || n <= 0) {
        Log::Warning(std::string(who) + ": no buffer to fill (n = " + std::to_string(n) + ")");
        return false;
    }
    bool ok = true;
    if (!sizeProblem.empty()) {
        Log::Warning(std::string(who) + ": " + sizeProblem + "; returning silence");
        ok = false;
    } else if (channel < 0 || channel >= AudioMixer::kChannels) {
        Log::Warning(std::string(who) + ": channel " + std::to_string(channel) + " does not exist (0 or 1)");
        ok = false;
    }
    std::fill(out, out + n, 0.0f);
    return ok;
}
}  // namespace

bool AudioSystem::CheckOutputArgs(const char* who, float* out, int n, int channel) {
    const bool sizeOk = n <= AudioMixer::kMaxReadFrames;
    return CheckReadArgs(who, out, n, channel,
                         sizeOk ? std::string()
                                : std::to_string(n) + " samples asked, at most " +
                                      std::to_string(AudioMixer::kMaxReadFrames) + " are kept");
}

bool AudioSystem::CheckSpectrumArgs(const char* who, float* out, int n, int channel) {
    // A count of zero or less passes here on purpose, so CheckReadArgs reports it as a missing
    // buffer instead of a bad bin count.
    const bool sizeOk = n <= 0 || SpectrumAnalyzer::ValidBins(n);
    return CheckReadArgs(who, out, n, channel,
                         sizeOk ? std::string()
                                : std::to_string(n) + " bins is not a power of two from 64 to 1024");
}

void AudioSystem::GetOutputData(float* out, int n, int channel) {
    if (!CheckOutputArgs("AudioListener.GetOutputData", out, n, channel)) return;
    mixer_->ReadMixHistory(channel, out, n);
}

void AudioSystem::GetSpectrumData(float* out, int n, int channel, FFTWindow window) {
    if (!CheckSpectrumArgs("AudioListener.GetSpectrumData", out, n, channel)) return;
    Spectrum(-1, out, n, channel, window);
}

// Needs a bin count already checked: 2 * n samples go into scratch_, which is sized for the
// largest n (1024 bins, 2048 samples). The buffer and analyzer are shared by all callers, so calls
// must not overlap.
void AudioSystem::Spectrum(int voice, float* out, int n, int channel, FFTWindow window) {
    float* samples = scratch_.data();
    if (voice < 0)
        mixer_->ReadMixHistory(channel, samples, 2 * n);
    else
        mixer_->ReadVoiceHistory(voice, channel, samples, 2 * n);
    analyzer_.Analyze(samples, n, window, out);
}

}  // namespace eng
