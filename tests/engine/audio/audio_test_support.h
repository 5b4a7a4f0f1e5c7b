#pragma once
// Shared helpers of the audio suites: a test world with a null-device AudioSystem and clips made
// in code.
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "tests/support/test_world.h"

namespace capytest {

// A clip whose every channel is given by `fn(channel, frame)` (-1..1, kept as the nearest 16-bit sample).
inline std::shared_ptr<eng::AudioClip> MakeClip(int rate, int channels, int frames,
                                                const std::function<float(int, int)>& fn,
                                                std::string name = "clip") {
    std::vector<int16_t> s(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int ch = 0; ch < channels; ++ch)
            s[static_cast<size_t>(i) * channels + ch] = eng::AudioClip::FromFloat(fn(ch, i));
    return std::make_shared<eng::AudioClip>(std::move(name), channels, rate, std::move(s));
}

// What a clip made from `x` holds: the nearest 16-bit sample, read back as -1..1.
inline float Q(float x) {
    return static_cast<float>(eng::AudioClip::FromFloat(x)) * eng::AudioClip::kSampleScale;
}

// A sine of `hz` at `amplitude` on every channel, `seconds` long.
inline std::shared_ptr<eng::AudioClip> MakeSine(int rate, double hz, double seconds, float amplitude = 1.0f,
                                                int channels = 1) {
    const int frames = static_cast<int>(std::lround(seconds * rate));
    return MakeClip(rate, channels, frames, [=](int, int i) {
        return amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * i / rate));
    });
}

class AudioWorld : public TestWorld {
protected:
    static constexpr int kRate = 48000;

    AudioWorld() : audio(world().AddSystem<eng::AudioSystem>(eng::AudioDeviceKind::Null, kRate, 512)) {}

    eng::AudioSource* Source(std::shared_ptr<eng::AudioClip> clip, bool loop = true, const std::string& name = "src") {
        auto* s = world().CreateObject(name)->AddComponent<eng::AudioSource>();
        s->clip = std::move(clip);
        s->loop = loop;
        return s;
    }
    // One frame long enough for the null device to mix exactly `frames` frames.
    void Mix(int frames) { Tick(static_cast<float>(frames) / kRate); }

    eng::AudioSystem& audio;
};

}  // namespace capytest
