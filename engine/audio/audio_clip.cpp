/*
 * Holds sound samples behind a shared Pending that is either complete from the start or filled
 * later by a decoder. Readers block on its condition variable until done is set, while length
 * queries use count_ and never wait.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace eng {

namespace {
// No lock is needed, as no other thread can see the new object yet.
std::shared_ptr<AudioClip::Pending> Ready(std::vector<int16_t> samples) {
    auto p = std::make_shared<AudioClip::Pending>();
    p->samples = std::move(samples);
    p->done = true;
    return p;
}
}  // namespace

void AudioClip::Pending::Finish(std::vector<int16_t> decoded, std::string why) {
    {
        // Setting done under the mutex keeps a reader from missing the wake-up between testing it
        // and going to sleep.
        std::lock_guard lock(m);
        samples = std::move(decoded);
        error = std::move(why);
        done = true;
    }
    cv.notify_all();
}

AudioClip::AudioClip() : data_(Ready({})) {}

// count_ is taken from s before the body moves s away.
AudioClip::AudioClip(std::string n, int ch, int freq, std::vector<int16_t> s)
    : name(std::move(n)), channels(ch), frequency(freq), count_(static_cast<int64_t>(s.size())) {
    data_ = Ready(std::move(s));
}

std::shared_ptr<AudioClip> AudioClip::Decoding(std::string name, int channels, int frequency, int64_t frames,
                                               std::shared_ptr<Pending> pending) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->channels = channels;
    c->frequency = frequency;
    c->count_ = frames * channels;
    c->data_ = std::move(pending);
    return c;
}

int16_t AudioClip::FromFloat(float x) {
    const float scaled = std::clamp(x, -1.0f, 1.0f) * 32768.0f;
    // Full scale is lopsided: 1.0 scales to 32768 and is clamped to 32767, while -1.0 gives
    // exactly -32768.
    return static_cast<int16_t>(std::clamp(std::lround(scaled), -32768L, 32767L));
}

const std::vector<int16_t>& AudioClip::samples() const {
    Pending& p = *data_;
    std::unique_lock lock(p.m);
    p.cv.wait(lock, [&p] { return p.done; });
    // A failed or short decode still plays its announced length, silently: loops keep their bars.
    if (!p.error.empty() || static_cast<int64_t>(p.samples.size()) != count_) {
        Log::Error("[Audio] sound \"" + name + "\" is damaged and plays as silence: " +
                   (p.error.empty() ? "its length differs from its header" : p.error));
        // With 2000 samples announced and 1990 decoded, all 2000 become zero. The size then
        // matches count_ and the error is cleared, so later readers skip this branch.
        p.samples.assign(static_cast<size_t>(std::max<int64_t>(count_, 0)), 0);
        p.error.clear();
    }
    return p.samples;
}

std::vector<float> AudioClip::floatSamples() const {
    const std::vector<int16_t>& s = samples();
    std::vector<float> out(s.size());
    for (size_t i = 0; i < s.size(); ++i) out[i] = static_cast<float>(s[i]) * kSampleScale;
    return out;
}

void AudioClip::SetSamples(std::vector<int16_t> s) {
    // The new samples go into a fresh Pending, so a decoder still holding the old one no longer
    // affects this clip.
    count_ = static_cast<int64_t>(s.size());
    data_ = Ready(std::move(s));
}

int AudioClip::samplesPerChannel() const {
    return channels > 0 ? static_cast<int>(count_ / channels) : 0;
}

bool AudioClip::isLoaded() const {
    std::lock_guard lock(data_->m);
    return data_->done;
}

}  // namespace eng
