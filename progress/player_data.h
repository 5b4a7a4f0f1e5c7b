#pragma once
// PlayerData: the persisted player record. A new record draws a fresh UUID from a source seeded by
// the system's entropy (never the game's seeded one, so installs differ) and reads "now" from
// eng::Clock::Current().
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/core/date_time.h"
#include "engine/resources/json_util.h"
#include "progress/record_repair.h"

namespace capy {

struct PlayerData {
    PlayerData();

    std::string playerId;  // 36-character lower-case UUID v4
    std::string playerIconId = "default";
    eng::DateTime lastLoginTime;       // last start-up
    eng::DateTime lastPowerResetTime;  // last daily power refill
    bool isFirstPlay = true;

    // lastLoginTime = now.
    void UpdateLoginTime();
    // lastPowerResetTime = now.
    void UpdatePowerResetTime();
    // True once at least 24 hours have passed since the last refill (whole days > 0; a clock set
    // back before the refill answers false until 24 h after the stored time).
    bool ShouldResetPower() const;
    // Whole days from lastLoginTime to now, truncated toward zero.
    int GetDaysSinceLastLogin() const;
    void SetPlayerIcon(const std::string& iconId) { playerIconId = iconId; }
    // An empty player id gets a new UUID; `what` names the record in the line ("PlayerData").
    std::vector<RecordRepair> RepairOutOfRange(std::string_view what);

    // Member order of the stored text.
    static constexpr auto Fields() {
        return std::make_tuple(eng::json::Field("playerId", &PlayerData::playerId),
                               eng::json::Field("playerIconId", &PlayerData::playerIconId),
                               eng::json::Field("lastLoginTime", &PlayerData::lastLoginTime),
                               eng::json::Field("lastPowerResetTime", &PlayerData::lastPowerResetTime),
                               eng::json::Field("isFirstPlay", &PlayerData::isFirstPlay));
    }
};

}  // namespace capy
