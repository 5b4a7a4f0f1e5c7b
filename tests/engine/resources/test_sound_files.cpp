// Sound files read into clips: the generator's FLAC packing read back sample for sample, and
// damaged files that log and stay silent.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "tests/engine/audio/audio_test_support.h"
#include "tools/asset_gen/flac_encoder.h"

namespace {

using eng::AudioClip;
using eng::Resources;
namespace fs = std::filesystem;

constexpr int kRate = 44100;

// A loop's worth of music-like sound: chords, a decaying click, noise, and a stretch driven past
// full scale so the rounding clamps.
std::vector<float> Music(int frames) {
    std::vector<float> out(static_cast<size_t>(frames));
    uint32_t noise = 12345;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        noise = noise * 1664525u + 1013904223u;
        double v = 0.3 * std::sin(2 * std::numbers::pi * 220.0 * t) +
                   0.2 * std::sin(2 * std::numbers::pi * 331.0 * t) +
                   0.4 * std::exp(-40.0 * std::fmod(t, 0.5)) * std::sin(2 * std::numbers::pi * 3000.0 * t) +
                   0.05 * (static_cast<double>(noise >> 8) / (1 << 24) - 0.5);
        if (i > frames - 200) v *= 3.0;
        out[static_cast<size_t>(i)] = static_cast<float>(v);
    }
    return out;
}

// A RIFF/WAVE file: its format chunk, then a LIST chunk when `list` (as editors write one before the
// samples), then a data chunk whose header announces `dataLength` bytes, holding `data` (padded to an
// even length).
std::vector<uint8_t> WavFile(uint16_t tag, uint16_t channels, uint16_t bits, uint32_t dataLength,
                             const std::vector<uint8_t>& data, bool list = false) {
    std::vector<uint8_t> b;
    const auto put = [&b](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    const auto tagOf = [&b](const char* t) { b.insert(b.end(), t, t + 4); };
    tagOf("RIFF");
    put(0, 4);  // the length, once known
    tagOf("WAVE");
    tagOf("fmt ");
    put(16, 4);
    put(tag, 2);
    put(channels, 2);
    put(kRate, 4);  // frames a second
    put(kRate * channels * bits / 8, 4);
    put(channels * bits / 8, 2);
    put(bits, 2);
    if (list) {
        tagOf("LIST");
        put(6, 4);
        tagOf("INFO");
        put(0, 2);
    }
    tagOf("data");
    put(dataLength, 4);
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() & 1u) b.push_back(0);
    const uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
    return b;
}

class SoundFiles : public capytest::AudioWorld {
  protected:
    SoundFiles() { Resources::SetRoot(tempDir() / "assets"); }
    ~SoundFiles() override { Resources::UnloadAll(); }

    void Write(const std::string& rel, const std::vector<uint8_t>& bytes) {
        const fs::path p = tempDir() / "assets" / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The loudest sample the mix made over `frames` frames of playing `clip` in a loop.
    float MixPeak(std::shared_ptr<AudioClip> clip, int frames) {
        eng::AudioSource* src = Source(std::move(clip));
        src->Play();
        float peak = 0.0f;
        std::vector<float> left(2048);
        for (int done = 0; done < frames; done += 2048) {
            Mix(2048);
            audio.mixer().ReadMixHistory(0, left.data(), 2048);
            for (float v : left) peak = std::max(peak, std::fabs(v));
        }
        return peak;
    }
};

TEST_F(SoundFiles, AFlacClipHoldsTheGeneratorsSamplesWithin16BitRounding) {
    const std::vector<float> wave = Music(kRate * 2 + 17);
    std::vector<int16_t> pcm;
    for (float v : wave) pcm.push_back(AudioClip::FromFloat(v));
    const std::vector<uint8_t> flac = gen::EncodeFlac(pcm, kRate);
    ASSERT_FALSE(flac.empty());
    EXPECT_LT(flac.size(), pcm.size() * 2) << "packed smaller than 16-bit PCM";
    Write("Music/Test/loop.flac", flac);

    auto clip = Resources::Load<AudioClip>("Music/Test/loop");
    ASSERT_TRUE(clip);
    // The format and length come from the header, before the samples are waited for.
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->frequency, kRate);
    EXPECT_EQ(clip->samplesPerChannel(), static_cast<int>(pcm.size()));
    EXPECT_EQ(clip->samples(), pcm);
    EXPECT_TRUE(clip->isLoaded());
    const std::vector<float> back = clip->floatSamples();
    for (size_t i = 0; i < wave.size(); ++i) {
        const float want = std::clamp(wave[i], -1.0f, 32767.0f / 32768.0f);
        ASSERT_NEAR(back[i], want, 0.5f / 32768.0f + 1e-7f) << "sample " << i;
    }
}

TEST_F(SoundFiles, AMissingOrDamagedSoundLogsAndIsSilent) {
    std::vector<int16_t> pcm;
    for (float v : Music(kRate)) pcm.push_back(AudioClip::FromFloat(v));
    const std::vector<uint8_t> good = gen::EncodeFlac(pcm, kRate);
    ASSERT_GT(good.size(), 1000u);
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    std::vector<uint8_t> flipped = good;
    for (size_t i = good.size() / 2; i < good.size() / 2 + 8; ++i) flipped[i] ^= 0x5A;
    const std::string text = "not a sound at all";
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;  // empty: no file
        bool clip;                   // a clip of the header's length (silent) comes back
        const char* log;
    } cases[] = {
        {"missing", {}, false, "resource not found: \"Music/Test/missing\""},
        {"garbage", {text.begin(), text.end()}, false, "cannot decode sound \"Music/Test/garbage\""},
        {"cut", cut, true, "sound \"Music/Test/cut\" is damaged and plays as silence"},
        {"flipped", flipped, true, "sound \"Music/Test/flipped\" is damaged and plays as silence"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::LogCapture log;
        const std::string path = std::string("Music/Test/") + c.name;
        if (!c.bytes.empty()) Write(path + ".flac", c.bytes);
        auto clip = Resources::Load<AudioClip>(path);
        ASSERT_EQ(static_cast<bool>(clip), c.clip);
        if (clip) {
            EXPECT_EQ(clip->samplesPerChannel(), static_cast<int>(pcm.size())) << "keeps its length";
            EXPECT_EQ(MixPeak(clip, 8192), 0.0f);
            EXPECT_EQ(std::count(clip->samples().begin(), clip->samples().end(), 0),
                      static_cast<std::ptrdiff_t>(pcm.size()));
        }
        EXPECT_TRUE(log.Contains(c.log)) << (log.lines().empty() ? "" : log.lines().back().text);
    }
    // The good file plays: the silence above is the damage, not the test.
    Write("Music/Test/good.flac", good);
    EXPECT_GT(MixPeak(Resources::Load<AudioClip>("Music/Test/good"), 8192), 0.1f);
}

// A WAV file is checked before SDL reads it: SDL sizes its buffers from the header, so a damaged or
// compressed one could make it ask for gigabytes.
TEST_F(SoundFiles, AWavWhoseHeaderDoesNotFitItsBytesIsRefusedBeforeDecoding) {
    const auto wav = [](uint16_t tag, uint16_t bits, uint32_t dataLength, size_t dataBytes) {
        std::vector<uint8_t> data(dataBytes);
        for (size_t i = 0; i < dataBytes; ++i) data[i] = static_cast<uint8_t>(i % 2 ? 0x10 : 0x00);
        return WavFile(tag, 1, bits, dataLength, data);
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* log;  // nullptr: the clip loads
    } cases[] = {
        {"pcm", wav(1, 16, 400, 400), nullptr},
        {"adpcm", wav(0x11, 4, 400, 400), "not plain PCM or float samples (format 17)"},
        {"huge_data", wav(1, 16, 0xFFFFFFF0u, 64), "a chunk runs past the end of the file"},
        {"odd_bits", wav(1, 12, 400, 400), "a format the game does not play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::LogCapture log;
        const std::string path = std::string("Audio/Test/") + c.name;
        Write(path + ".wav", c.bytes);
        auto clip = Resources::Load<AudioClip>(path);
        if (!c.log) {
            ASSERT_TRUE(clip);
            EXPECT_EQ(clip->samplesPerChannel(), 200);
            EXPECT_EQ(clip->samples()[1], 0x1000);
            continue;
        }
        EXPECT_FALSE(clip);
        EXPECT_TRUE(log.Contains(std::string("cannot decode sound \"") + path + "\": " + c.log))
            << (log.lines().empty() ? "" : log.lines().back().text);
    }
}

// The game's own WAVs (16-bit PCM) are read straight from the file; the clip must hold what SDL's
// loader makes of the same bytes: the first data chunk only, after any other chunk, and an unfinished
// last frame left out. 8-bit and float files still go through SDL and come out as 16 bits.
TEST_F(SoundFiles, AWavReadsAsSdlsLoaderReadsIt) {
    const auto wav = [](uint16_t tag, uint16_t channels, uint16_t bits, size_t dataBytes) {
        std::vector<uint8_t> data(dataBytes);
        uint32_t x = 7;
        for (uint8_t& v : data) {
            x = x * 1103515245u + 12345u;
            v = static_cast<uint8_t>(x >> 16);
        }
        if (tag == 3)  // keep float samples finite and inside -1..1
            for (size_t i = 0; i + 3 < data.size(); i += 4) data[i + 3] = (data[i + 3] & 0x80) | 0x3e;
        return WavFile(tag, channels, bits, static_cast<uint32_t>(dataBytes), data, /*list=*/true);
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"stereo16", wav(1, 2, 16, 4000)},    {"stereo16_cut_frame", wav(1, 2, 16, 4002)},
        {"mono16_odd", wav(1, 1, 16, 401)},   {"mono8", wav(1, 1, 8, 300)},
        {"stereo_float", wav(3, 2, 32, 800)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("Audio/Test/") + c.name;
        Write(path + ".wav", c.bytes);
        auto clip = Resources::Load<AudioClip>(path);
        ASSERT_TRUE(clip);

        SDL_AudioSpec spec{};
        Uint8* buf = nullptr;
        Uint32 len = 0;
        ASSERT_TRUE(SDL_LoadWAV_RW(SDL_RWFromConstMem(c.bytes.data(), static_cast<int>(c.bytes.size())), 1,
                                   &spec, &buf, &len));
        SDL_AudioCVT cvt;
        ASSERT_GE(SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, spec.channels,
                                    spec.freq),
                  0);
        std::vector<Uint8> work(static_cast<size_t>(len) * static_cast<size_t>(cvt.len_mult));
        if (len) std::memcpy(work.data(), buf, len);
        SDL_FreeWAV(buf);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(len);
        if (cvt.needed) {
            ASSERT_EQ(SDL_ConvertAudio(&cvt), 0);
        }
        const size_t n = (cvt.needed ? static_cast<size_t>(cvt.len_cvt) : len) / sizeof(int16_t);
        std::vector<int16_t> expected(n);
        if (n) std::memcpy(expected.data(), work.data(), n * sizeof(int16_t));

        EXPECT_EQ(clip->channels, spec.channels);
        EXPECT_EQ(clip->frequency, spec.freq);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(clip->samples(), expected);
    }
}

}  // namespace
