// Any byte string handed to the readers of outside JSON: the bounded parser (plain and with
// comments), writing back what it read, the stored records of the save data and an animation
// clip. Each answers a value or nothing; none may crash, however deep or long the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/anim/animation_clip.h"
#include "engine/core/log.h"
#include "engine/resources/json_util.h"
#include "progress/game_data.h"
#include "progress/initial_data.h"
#include "progress/player_data.h"
#include "progress/stored_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (eng::Log::SetQuiet(true), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto j = eng::json::Parse(text, "[Fuzz]")) (void)eng::json::Dump(*j);
    (void)eng::json::ParseObject(text, "[Fuzz]");

    eng::json::ParseLimits notes;
    notes.comments = true;
    if (auto r = eng::json::TryParse(text, notes); r.value) {
        if (auto clip = eng::AnimationClip::FromJson(nlohmann::json(*r.value))) (void)clip->ToJson().dump();
    }

    if (auto g = capy::ReadStoredRecord<capy::GameData>(text, "GameData"); g.record)
        (void)eng::json::ToText(*g.record);
    if (auto p = capy::ReadStoredRecord<capy::PlayerData>(text, "PlayerData"); p.record)
        (void)eng::json::ToText(*p.record);
    (void)capy::ReadStoredRecord<capy::InitialData>(text, "InitialGameData");
    return 0;
}
