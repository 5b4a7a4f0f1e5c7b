#pragma once
// RecordingExport: a recording rendered and written to a WAV file without holding up the game's
// frames. The render runs a little each frame (RecordingRender::Step, a few offline frames); the
// sound is then encoded and written on a worker thread, and the frame only looks whether it is done.
// A take started while another is still being made replaces it; its file is written after the one
// already being written, so the file ends as the newest take.
#include <chrono>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "music/recording_render.h"

namespace capy {

class RecordingExport {
  public:
    // What became of one export.
    struct Outcome {
        bool ok = false;
        bool rendered = false;  // false: there was no sound to write
        std::string path;
        double seconds = 0.0;  // the sound's length
        std::string error;     // why the file could not be written
    };

    RecordingExport() = default;
    // Waits for a file being written, so it is whole (or not there) once the export is gone.
    ~RecordingExport();
    RecordingExport(const RecordingExport&) = delete;
    RecordingExport& operator=(const RecordingExport&) = delete;

    // With `wait`, the file is written (on the worker) before the Poll that finished the render
    // returns: for a run on the fixed clock, whose frames must not depend on the disk's speed.
    void WaitForWrites(bool wait) { waitForWrites_ = wait; }

    void Start(PerformanceRecording take, std::shared_ptr<MusicObjectDataSO> set,
               const RenderSettings& settings, std::string path);
    // One frame's share of the work, `frames` offline frames of the render; answers each finished
    // export once.
    std::optional<Outcome> Poll(int frames);
    // Completes what is under way at once (the frame waits for it): for a stage being left, so no
    // take is lost. Answers the outcomes not yet answered.
    std::vector<Outcome> Finish();
    // True while an export is being rendered or written, or its outcome is still to be answered.
    bool busy() const {
        return render_ != nullptr || ready_.has_value() || writing_.valid() || !outcomes_.empty();
    }

  private:
    std::unique_ptr<RecordingRender> render_;
    std::string renderPath_;
    std::optional<RenderedAudio> ready_;  // rendered, waiting for the write before it to end
    std::string readyPath_;
    std::future<Outcome> writing_;
    std::deque<Outcome> outcomes_;  // finished, not yet answered
    bool waitForWrites_ = false;
};

}  // namespace capy
