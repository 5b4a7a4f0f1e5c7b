#pragma once
// AudioMixer: the real-time half of the audio system. The main thread talks to it only through
// Send (a lock-free command ring into preallocated voices) and the Read* functions (atomics and
// per-voice seqlocks); Render runs on the audio thread (or the main thread for the null device)
// and neither locks nor allocates.
//
// Output is interleaved stereo float at the device rate. Clip samples are 16-bit and read as
// s / 32768, exactly, so the same clip mixes to the same bits on every run and every machine. Clips
// of any rate are resampled by
// linear interpolation with an exact integer phase (clip frame + remainder in 1/deviceRate
// steps), so the phase carries across buffers and loop seams without drift.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/spsc_queue.h"

namespace eng {

enum class VoiceOp : uint8_t {
    Acquire,      // a source took the voice: reset everything
    Release,      // the source is gone
    SetClip,      // samples/frames/channels/rate; stops the voice
    Play,         // gen, startFrame (absolute device frame; 0 = at once), from the clip start
    PlayLocked,   // gen, startFrame on the transport: the playhead is (transport - start) mod length
    Stop,         // halt and rewind
    Pause,        // halt, keep the position
    UnPause,      // continue from the held position
    SetVolume,    // value
    SetLoop,      // flag
    SetMute,      // flag
    SetActive,    // flag: the source is enabled and its object active
    SetPosition,  // index (clip frame) + rem (in 1/deviceRate of a frame)
};

struct VoiceCommand {
    VoiceOp op = VoiceOp::Stop;
    bool flag = false;
    int voice = 0;
    uint32_t gen = 0;
    float value = 0.0f;
    const int16_t* samples = nullptr;  // interleaved, full scale 32768 (AudioClip)
    int64_t frames = 0;
    int channels = 0;
    int rate = 0;
    int64_t index = 0;
    int64_t rem = 0;
    uint64_t startFrame = 0;
    uint64_t seq = 0;  // filled by Send
};

class AudioMixer {
  public:
    static constexpr int kMaxVoices = 64;
    static constexpr int kHistoryFrames = 4096;  // per voice and for the mix, per channel
    static constexpr int kChunkFrames = 512;     // Render publishes history at most this far apart
    static constexpr int kMaxReadFrames = 2048;  // longest history a reader may ask for
    static constexpr int kChannels = 2;

    // `rate`: device frames per second, typically 48000.
    explicit AudioMixer(int rate);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int rate() const { return rate_; }

    // ---- main thread ----
    // Queues a command and returns its sequence number (increasing from 1). Never blocks: when the
    // ring is full the command waits in a main-thread backlog that FlushBacklog retries in order.
    uint64_t Send(VoiceCommand c);
    void FlushBacklog();
    size_t backlog() const { return backlog_.size(); }

    struct VoiceStatus {
        double position = 0.0;    // clip frames from the clip start
        uint64_t appliedSeq = 0;  // last command the audio side applied to this voice
        uint32_t endedGen = 0;    // generation of the last Play that ran off the clip's end
    };
    VoiceStatus ReadVoice(int voice) const;
    // The newest `n` frames (n <= kMaxReadFrames) of one channel, oldest first; frames from before
    // the voice was acquired, or never mixed, read 0.
    void ReadVoiceHistory(int voice, int channel, float* out, int n) const;
    void ReadMixHistory(int channel, float* out, int n) const;

    // Device frames rendered so far (the audio clock).
    uint64_t framesMixed() const { return framesMixed_.load(std::memory_order_acquire); }
    // Every command with seq <= this has been applied by a Render that has returned.
    uint64_t completedSeq() const { return completedSeq_.load(std::memory_order_acquire); }
    void SetMasterVolume(float v) { masterVolume_.store(v, std::memory_order_relaxed); }
    float masterVolume() const { return masterVolume_.load(std::memory_order_relaxed); }
    // While paused every voice holds its position and the output is silent; the clock still runs.
    void SetPaused(bool p) { paused_.store(p, std::memory_order_relaxed); }
    bool paused() const { return paused_.load(std::memory_order_relaxed); }
    // The transport: device frames mixed while neither paused nor held. Voices started with
    // PlayLocked take their playhead from it, so they stay in time whatever else happens to them.
    uint64_t transportFrames() const { return transport_.load(std::memory_order_acquire); }
    // Held: the transport stops and every locked voice is silent where it stands; other voices play on.
    void SetTransportHeld(bool h) { transportHeld_.store(h, std::memory_order_relaxed); }
    bool transportHeld() const { return transportHeld_.load(std::memory_order_relaxed); }

    // ---- audio thread ----
    // Applies queued commands, then fills `out` with `frames` interleaved stereo frames.
    void Render(float* out, int frames);

  private:
    struct History {
        // kHistoryFrames * kChannels, interleaved; a voice's is made when it is first acquired.
        std::unique_ptr<std::atomic<float>[]> data;
        std::atomic<uint64_t> written{0};    // frames written so far (absolute)
        std::atomic<uint64_t> validFrom{0};  // frames before this read as silence
    };
    struct Voice {
        bool acquired = false;
        const int16_t* samples = nullptr;
        int64_t frames = 0;
        int channels = 0;
        int clipRate = 0;
        int64_t index = 0;  // clip frame
        int64_t rem = 0;    // 0 <= rem < device rate: fraction of a clip frame, in 1/rate units
        bool playing = false;
        bool paused = false;
        bool loop = false;
        bool mute = false;
        bool active = true;
        bool locked = false;  // startFrame is on the transport and the playhead follows it
        float volume = 1.0f;
        uint64_t startFrame = 0;
        uint32_t gen = 0;
        uint32_t endedGen = 0;
        uint64_t appliedSeq = 0;
    };
    struct Feedback {
        std::atomic<uint32_t> version{0};  // odd while the audio side writes
        std::atomic<double> position{0.0};
        std::atomic<uint64_t> appliedSeq{0};
        std::atomic<uint32_t> endedGen{0};
    };

    void Apply(const VoiceCommand& c);
    void RenderChunk(float* out, int frames);
    void MixVoice(Voice& v, History& h, float* out, int frames, uint64_t chunkStart, bool paused);
    // Resamples frames [from, frames) of `v` at `gain` into `out` and its history; answers where it
    // stopped (earlier when a one-shot ends).
    int Advance(Voice& v, History& h, float* out, int from, int frames, float gain);
    static void FillSilence(History& h, int from, int frames);
    void MixLocked(Voice& v, History& h, float* out, int frames, uint64_t transportStart, bool held);
    void Publish(int voice);
    static void ReadHistory(const History& h, int channel, float* out, int n);

    const int rate_;
    SpscQueue<VoiceCommand, 1024> queue_;
    std::vector<VoiceCommand> backlog_;  // main thread only
    uint64_t nextSeq_ = 1;               // main thread only
    std::atomic<uint64_t> completedSeq_{0};
    std::atomic<uint64_t> framesMixed_{0};
    std::atomic<float> masterVolume_{1.0f};
    std::atomic<bool> paused_{false};
    std::atomic<uint64_t> transport_{0};
    std::atomic<bool> transportHeld_{false};
    uint64_t pendingSeq_ = 0;  // audio thread: highest seq applied in the current Render

    std::unique_ptr<Voice[]> voices_;
    std::unique_ptr<History[]> voiceHistory_;
    std::unique_ptr<Feedback[]> feedback_;
    History mixHistory_;
};

}  // namespace eng
