// Any byte string as a music set asset: the reader answers a set or nullptr, never crashes, and a
// set it answers can be looked up.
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
        (void)set->PhraseSeconds();
    }
    return 0;
}
