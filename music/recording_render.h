#pragma once
// RenderRecording: plays a recording on an offline stage and answers what its mixer put out. The
// stage lives in a world of its own (made and dropped within the call, so it may be called while the
// game's world lives, between or inside its frames) with the null audio device at `sampleRate`:
// frames run back to back, far faster than real time. Its performers carry the recording's ids, its
// beat clock the stage's tempo; the replay is started inside a frame, as a button press starts one,
// and the sound is taken from that frame on for the recording's length.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "music/music_object_data_so.h"
#include "music/performance_code.h"

namespace capy {

struct RenderSettings {
    int sampleRate = 44100;
    float frameSeconds = 1.0f / 60.0f;
    float waitTime = 2.0f;  // the stage's start-up wait, seconds
    float bpm = 0.0f;       // the stage's beat clock; 0: none
    uint32_t seed = 1;      // the offline world's random source
};

struct RenderedAudio {
    int sampleRate = 0;
    int channels = 2;
    std::vector<float> samples;  // interleaved stereo, -1..1
    // Each loop a performer started on the transport: its clip and its first sample, in frames
    // from the render's first sample (negative: before the render began).
    struct LoopStart {
        std::string characterId;
        std::shared_ptr<eng::AudioClip> clip;
        int64_t frame = 0;
    };
    std::vector<LoopStart> loopStarts;
    double seconds() const {
        return sampleRate > 0 ? static_cast<double>(samples.size()) / channels / sampleRate : 0.0;
    }
};

// The replay of `recording` on `set`; empty (logged) without a set or a length. A recording without
// events renders as silence of its length.
RenderedAudio RenderRecording(const PerformanceRecording& recording, std::shared_ptr<MusicObjectDataSO> set,
                              const RenderSettings& settings = {});

// The same render made a little at a time, so a game frame never waits for the whole of it: each
// Step runs offline frames until its time is up. The offline world is current only inside Step, so
// the game's world may run its own frames between steps. The answer is the same as RenderRecording's.
class RecordingRender {
  public:
    RecordingRender(PerformanceRecording recording, std::shared_ptr<MusicObjectDataSO> set,
                    const RenderSettings& settings = {});
    ~RecordingRender();
    RecordingRender(const RecordingRender&) = delete;
    RecordingRender& operator=(const RecordingRender&) = delete;

    // Runs offline frames until about `budget` of wall time has gone (at least one frame) or the render
    // is complete; true once it is.
    bool Step(std::chrono::steady_clock::duration budget);
    bool done() const { return phase_ == Phase::Done; }
    // The sound, once done (moved out; empty before).
    RenderedAudio TakeResult();

  private:
    enum class Phase { Build, Settle, Render, Done };
    void Build();
    void RenderFrame();

    PerformanceRecording recording_;
    std::shared_ptr<MusicObjectDataSO> set_;
    RenderSettings settings_;
    Phase phase_ = Phase::Build;
    float dt_ = 1.0f / 60.0f;
    size_t wanted_ = 0;  // samples (both channels)
    struct Stage;        // the offline world and what the render reads of it
    std::unique_ptr<Stage> stage_;
    RenderedAudio out_;
};

}  // namespace capy
