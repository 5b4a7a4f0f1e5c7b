// Sounds convert in every process, however its start goes: SDL sets up sample conversion (and
// detects the CPU's features) on first use, and a picture decoder starting at the same moment must
// not leave a process without sound. Each start is a fresh process, since that set-up happens once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/resources/resources.h"

namespace {

namespace fs = std::filesystem;

// Resource paths (no extension) of the files ending in `ext` under the assets folder `sub`.
std::vector<std::string> AssetPaths(const std::string& sub, const std::string& ext, size_t most) {
    std::vector<std::string> out;
    const fs::path root = eng::Resources::Root();
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(root / sub, ec)) {
        if (out.size() >= most) break;
        if (!e.is_regular_file() || e.path().extension() != ext) continue;
        fs::path rel = fs::relative(e.path(), root, ec);
        rel.replace_extension();
        out.push_back(rel.generic_string());
    }
    return out;
}

// One start, in the worst order: the picture decoders are set going first, then every sound is
// loaded on this thread while they work. Exits 0 when every sound converted.
[[noreturn]] void StartAndLoadEverySound() {
    eng::Log::SetQuiet(true);
    eng::LogCapture log;
    const std::vector<std::string> pictures = AssetPaths("", ".png", 24);
    const std::vector<std::string> sounds = AssetPaths("Audio", ".wav", 1000);
    eng::Texture::SetDecodeAhead(true);
    std::vector<std::shared_ptr<eng::Sprite>> held;
    for (const std::string& p : pictures) held.push_back(eng::Resources::Load<eng::Sprite>(p));
    size_t converted = 0;
    for (const std::string& s : sounds) {
        const auto clip = eng::Resources::Load<eng::AudioClip>(s);
        if (clip && !clip->samples().empty()) ++converted;
    }
    std::string firstFailure;
    for (const eng::LogLine& l : log.lines())
        if (firstFailure.empty() && l.text.find("cannot convert sound") != std::string::npos)
            firstFailure = l.text;
    const bool failed = !firstFailure.empty();
    std::fprintf(stderr, "%zu of %zu sounds converted%s%s\n", converted, sounds.size(), failed ? "; " : "",
                 firstFailure.c_str());
    // No destructors: the decoders may still be at work.
    std::_Exit(converted == sounds.size() && !sounds.empty() && !failed ? 0 : 1);
}

TEST(AudioStart, EveryFreshProcessConvertsEverySound) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr int kStarts = 60;
    // Bounded in time as well as in number, should a start be slow on a loaded machine.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int started = 0;
    for (int i = 0; i < kStarts && std::chrono::steady_clock::now() < until; ++i, ++started) {
        SCOPED_TRACE("start " + std::to_string(i + 1));
        EXPECT_EXIT(StartAndLoadEverySound(), ::testing::ExitedWithCode(0), "sounds converted");
    }
    EXPECT_GE(started, 10);
}

}  // namespace
