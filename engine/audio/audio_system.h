#pragma once
// AudioSystem: the mixer, the output device and the audio clock of a world.
//
//   world.AddSystem<eng::AudioSystem>(eng::AudioDeviceKind::Sdl, 48000, 512);
//
// Device kinds:
//   Sdl  - an SDL audio device (stereo float); the mixer runs in its callback, on the audio thread.
//          If SDL cannot open one, the system logs once and uses the null device instead.
//   Null - no device: EndFrame mixes round(unscaledDeltaTime * rate) frames (the remainder carries
//          to the next frame), so tests and headless runs hear exactly what the clock says. It
//          never sleeps.
// The main thread reaches the mixer only through its command ring and its atomics; see
// audio_mixer.h. Sources, the listener and spectra are in audio_source.h and audio_listener.h.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/spectrum_analyzer.h"
#include "engine/core/engine_system.h"

namespace eng {

class AudioSource;
class World;

enum class AudioDeviceKind { Null, Sdl };

class AudioSystem : public EngineSystem {
public:
    // `sampleRate` in Hz (8000..192000, typically 48000); `bufferFrames` per device callback
    // (64..8192, typically 512, 10.7 ms at 48 kHz). Out-of-range values log and use the defaults.
    explicit AudioSystem(AudioDeviceKind kind = AudioDeviceKind::Null, int sampleRate = 48000,
                         int bufferFrames = 512);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The current world's audio system, or nullptr when it has none.
    static AudioSystem* Find();

    // The device actually in use (Null after a failed Sdl open).
    AudioDeviceKind deviceKind() const { return kind_; }
    int sampleRate() const { return rate_; }
    int bufferFrames() const { return bufferFrames_; }
    // The audio clock: frames mixed / rate, in seconds. Runs with the device, whatever the time
    // scale, and while the listener is paused.
    double dspTime() const;
    uint64_t mixedFrames() const { return mixer_->framesMixed(); }
    // The transport, the musical clock: frames mixed while the system was neither paused nor held.
    // Sources started with PlayOnTransport follow it. Seconds: transportTime.
    uint64_t transportFrames() const { return mixer_->transportFrames(); }
    double transportTime() const { return static_cast<double>(mixer_->transportFrames()) / rate_; }
    // Held (a paused stage): the transport stops and the loops on it fall silent where they stand;
    // released, they go on from there. Other sounds (buttons, jingles) are not affected.
    bool transportHeld() const { return mixer_->transportHeld(); }
    void SetTransportHeld(bool held) { mixer_->SetTransportHeld(held); }

    // Master gain applied to the whole mix (1 = unchanged).
    float volume() const { return mixer_->masterVolume(); }
    void SetVolume(float volume);
    // Paused: every source holds its place and the mix is silent.
    bool pause() const { return mixer_->paused(); }
    void SetPause(bool paused) { mixer_->SetPaused(paused); }

    // The listener's view: the newest `n` frames of the mix, and its spectrum.
    void GetOutputData(float* out, int n, int channel);
    void GetSpectrumData(float* out, int n, int channel, FFTWindow window);

    void EndFrame() override;
    void OnComponentDestroyed(Component* c) override;

    AudioMixer& mixer() { return *mixer_; }

    // ---- for AudioSource ----
    // A free voice for `source`, or -1 when all are taken; `acquireSeq` gets the Acquire's seq.
    int AcquireVoice(AudioSource* source, uint64_t* acquireSeq);
    // Frees the voice; `clip` (the one it played) is kept until the audio side has let go of it.
    void ReleaseVoice(AudioSource* source, int voice, std::shared_ptr<AudioClip> clip);
    // Keeps `clip` alive until the audio side has applied command `seq`, which stopped using it.
    void RetireClip(std::shared_ptr<AudioClip> clip, uint64_t seq);
    uint32_t NextGeneration() { return ++generation_; }
    // Reads history into a scratch buffer and analyses it; `voice` -1 is the mix.
    void Spectrum(int voice, float* out, int n, int channel, FFTWindow window);
    // Checks the arguments of a GetOutputData / GetSpectrumData call; logs and zero-fills when bad.
    static bool CheckOutputArgs(const char* who, float* out, int n, int channel);
    static bool CheckSpectrumArgs(const char* who, float* out, int n, int channel);

private:
    void OpenSdl();
    void CloseSdl();
    void RetireCompleted();

    AudioDeviceKind kind_;
    int rate_;
    int bufferFrames_;
    std::unique_ptr<AudioMixer> mixer_;
    SpectrumAnalyzer analyzer_;
    std::vector<float> scratch_;     // history copied for analysis
    std::vector<float> nullOutput_;  // the null device's discarded output
    double nullCarry_ = 0.0;         // fractional frames owed to the next frame
    uint32_t sdlDevice_ = 0;
    bool sdlInitialised_ = false;

    std::vector<AudioSource*> sources_;  // sources holding a voice
    std::vector<int> freeVoices_;
    struct Retired {
        uint64_t seq;
        std::shared_ptr<AudioClip> clip;
    };
    std::vector<Retired> retired_;
    uint32_t generation_ = 0;
};

}  // namespace eng
