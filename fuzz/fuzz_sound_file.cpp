// Any byte string as a sound file (FLAC, then WAV): loading answers a clip or nullptr, never
// crashes, and a clip's samples (decoded in the background for FLAC) always fill its announced
// length.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path root = [] {
        eng::Log::SetQuiet(true);
        auto p = std::filesystem::temp_directory_path() / ("capy_fuzz_sound_" + std::to_string(getpid()));
        std::filesystem::create_directories(p);
        eng::Resources::SetRoot(p);
        return p;
    }();
    for (const char* ext : {".flac", ".wav"}) {
        eng::Resources::UnloadAll();
        std::filesystem::remove(root / "s.flac");
        std::filesystem::remove(root / "s.wav");
        std::ofstream(root / (std::string("s") + ext), std::ios::binary)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (auto clip = eng::Resources::Load<eng::AudioClip>("s")) {
            const auto& s = clip->samples();
            if (static_cast<int64_t>(s.size()) <
                static_cast<int64_t>(clip->samplesPerChannel()) * clip->channels)
                __builtin_trap();
        }
    }
    return 0;
}
