// Any byte string as a music set asset: the reader answers a set or nullptr, never crashes, and a
// set it answers can be looked up and keeps its numbers within the ranges the stage relies on.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "engine/resources/json_util.h"
#include "music/music_object_data_so.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (eng::Log::SetQuiet(true), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto j = eng::json::Parse(text, "[Fuzz]");
    if (!j) return 0;
    if (auto set = capy::MusicObjectDataSO::FromJson(*j, "fuzz")) {
        for (const auto& e : set->musicObjectDataList) (void)set->GetMusicObjectData(e.id);
        (void)set->GetUISprite("background");
        using capy::MusicObjectDataSO;
        const double phrase = set->PhraseSeconds();
        if (!(set->bpm >= MusicObjectDataSO::kMinBpm && set->bpm <= MusicObjectDataSO::kMaxBpm) ||
            set->phraseBars < 1 || set->phraseBars > MusicObjectDataSO::kMaxPhraseBars ||
            !std::isfinite(phrase))
            __builtin_trap();
        for (const auto& e : set->musicObjectDataList)
            if (!std::isfinite(e.threshold) || !(e.duration >= 0.0f && e.duration <= e.kMaxDuration))
                __builtin_trap();
    }
    return 0;
}
