#include "music/recording_export.h"

#include <utility>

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

std::optional<RecordingExport::Outcome> RecordingExport::Poll(std::chrono::steady_clock::duration budget) {
    if (writing_.valid() && writing_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        outcomes_.push_back(writing_.get());
    if (render_ && render_->Step(budget)) {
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
        // The worker owns what it writes: nothing of the game is touched off the main thread.
        writing_ = std::async(std::launch::async, [audio = std::move(*ready_), path = readyPath_]() {
            Outcome o{false, true, path, audio.seconds(), {}};
            o.ok = WriteWav16(path, audio.samples, audio.sampleRate, audio.channels, o.error);
            return o;
        });
        ready_.reset();
    }
    if (outcomes_.empty()) return std::nullopt;
    Outcome o = std::move(outcomes_.front());
    outcomes_.pop_front();
    return o;
}

std::vector<RecordingExport::Outcome> RecordingExport::Finish() {
    std::vector<Outcome> all;
    while (busy()) {
        if (writing_.valid()) writing_.wait();
        if (std::optional<Outcome> o = Poll(std::chrono::hours(1))) all.push_back(std::move(*o));
    }
    return all;
}

}  // namespace capy
