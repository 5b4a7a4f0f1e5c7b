/*
 * Carries a take through three stations: being rendered, rendered and waiting, and being written.
 * Poll moves it along on the caller's thread, and only the WAV writing goes to a worker, so one
 * file is written at a time. Finished outcomes queue up and leave one per Poll.
 */
#include "music/recording_export.h"

#include <limits>
#include <utility>

#include "engine/core/background.h"
#include "music/wav_file.h"

namespace capy {

RecordingExport::~RecordingExport() {
    if (writing_.valid()) writing_.wait();
}

void RecordingExport::Start(PerformanceRecording take, std::shared_ptr<MusicObjectDataSO> set,
                            const RenderSettings& settings, std::string path) {
    ready_.reset();  // not written yet: the newer take replaces it
    render_ = std::make_unique<RecordingRender>(std::move(take), std::move(set), settings);
    renderPath_ = std::move(path);
}

std::optional<RecordingExport::Outcome> RecordingExport::Poll(int frames) {
    // A wait of zero only looks, so the frame is not held up.
    if (writing_.valid() && writing_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        outcomes_.push_back(writing_.get());
    if (render_ && render_->Step(frames)) {
        RenderedAudio audio = render_->TakeResult();
        render_.reset();
        if (audio.samples.empty()) {
            outcomes_.push_back(Outcome{false, false, renderPath_, 0.0, {}});
        } else {
            ready_ = std::move(audio);
            readyPath_ = renderPath_;
        }
    }
    if (ready_ && !writing_.valid()) {
        // The worker owns what it writes: nothing of the game is touched off the main thread. Where
        // there are no threads (a page) the file is written at once.
        writing_ =
            std::async(eng::background::Threads() ? std::launch::async : std::launch::deferred,
                       [audio = std::move(*ready_), path = readyPath_]() {
                           Outcome o{false, true, path, audio.seconds(), {}};
                           o.ok = WriteWav16(path, audio.samples, audio.sampleRate, audio.channels, o.error);
                           return o;
                       });
        // A moved-from optional still counts as filled; without the reset, busy() would stay true
        // and the next Poll would start another write.
        ready_.reset();
        if (waitForWrites_ || !eng::background::Threads()) outcomes_.push_back(writing_.get());
    }
    if (outcomes_.empty()) return std::nullopt;
    Outcome o = std::move(outcomes_.front());
    outcomes_.pop_front();
    return o;
}

std::vector<RecordingExport::Outcome> RecordingExport::Finish() {
    std::vector<Outcome> all;
    // Waiting for the write first lets the Poll after it collect the outcome. Poll answers one at
    // a time, so the loop runs until nothing is queued either.
    while (busy()) {
        if (writing_.valid()) writing_.wait();
        if (std::optional<Outcome> o = Poll(std::numeric_limits<int>::max())) all.push_back(std::move(*o));
    }
    return all;
}

}  // namespace capy
