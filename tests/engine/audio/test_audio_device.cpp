// The SDL device: falling back to the null device when none opens, and the real callback thread
// (SDL's dummy driver under ctest) mixing what the main thread asks for.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/audio/audio_test_support.h"

namespace {

using capytest::MakeSine;

// Sets an environment variable for its lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class AudioDevice : public capytest::TestWorld {};

TEST_F(AudioDevice, UnopenableDeviceFallsBackToTheNullDevice) {
    ScopedEnv env("SDL_AUDIODRIVER", "no-such-driver");
    auto& audio = world().AddSystem<eng::AudioSystem>(eng::AudioDeviceKind::Sdl, 48000, 512);
    EXPECT_EQ(audio.deviceKind(), eng::AudioDeviceKind::Null);
    EXPECT_EQ(log.Count("mixing with the null device"), 1);
    auto* src = world().CreateObject("tone")->AddComponent<eng::AudioSource>();
    src->clip = MakeSine(48000, 3750.0, 1.0);
    src->Play();
    TickFrames(30);
    EXPECT_EQ(audio.mixedFrames(), 24000u);  // in step with the game clock from then on
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(AudioDevice, OutOfRangeSettingsUseTheDefaults) {
    auto& audio = world().AddSystem<eng::AudioSystem>(eng::AudioDeviceKind::Null, 1000, 3);
    EXPECT_EQ(audio.sampleRate(), 48000);
    EXPECT_EQ(audio.bufferFrames(), 512);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "sample rate 1000 Hz is out of range"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "buffer of 3 frames is out of range"));
}

TEST_F(AudioDevice, CallbackThreadMixesWhatTheMainThreadAsks) {
    if (SDL_getenv("SDL_AUDIODRIVER") == nullptr || std::string(SDL_getenv("SDL_AUDIODRIVER")) != "dummy")
        GTEST_SKIP() << "runs on SDL's dummy audio driver (ctest sets SDL_AUDIODRIVER=dummy)";
    auto& audio = world().AddSystem<eng::AudioSystem>(eng::AudioDeviceKind::Sdl, 48000, 512);
    ASSERT_EQ(audio.deviceKind(), eng::AudioDeviceKind::Sdl);
    auto* src = world().CreateObject("tone")->AddComponent<eng::AudioSource>();
    src->clip = MakeSine(48000, 3750.0, 1.0);
    src->loop = true;
    src->Play();
    // The device runs on its own clock: wait (bounded) until it has mixed a few buffers.
    auto waitFrames = [&](uint64_t frames) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        const uint64_t target = audio.mixedFrames() + frames;
        while (audio.mixedFrames() < target && std::chrono::steady_clock::now() < deadline) {
            Tick(0.0f);  // the frame loop keeps syncing and retiring meanwhile
            std::this_thread::yield();
        }
        return audio.mixedFrames() >= target;
    };
    ASSERT_TRUE(waitFrames(4096));
    std::vector<float> s(256);
    eng::AudioListener::GetSpectrumData(s.data(), 256, 0, eng::FFTWindow::BlackmanHarris);
    EXPECT_EQ(std::max_element(s.begin(), s.end()) - s.begin(), 40);
    EXPECT_GT(src->time(), 0.0f);

    // Swap clips and destroy sources while the callback runs: retired clips must outlive its use
    // (AddressSanitizer checks the rest).
    for (int i = 0; i < 20; ++i) {
        src->clip = MakeSine(48000, 1000.0 + i * 100, 0.1);
        src->Play();
        auto* fx = world().CreateObject("fx")->AddComponent<eng::AudioSource>();
        fx->clip = MakeSine(48000, 500.0, 0.05);
        fx->Play();
        world().Destroy(fx->gameObject());
        Tick(0.0f);
    }
    ASSERT_TRUE(waitFrames(2048));
    src->Stop();
    ASSERT_TRUE(waitFrames(2048));
    std::vector<float> out(1024, 7.0f);
    eng::AudioListener::GetOutputData(out.data(), 1024, 0);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
}

}  // namespace
