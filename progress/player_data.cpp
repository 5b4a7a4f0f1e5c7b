/*
 * Fills a new player record with an id and start times, and measures elapsed days against the
 * engine clock.
 */
#include "progress/player_data.h"

#include "engine/core/random.h"

namespace capy {

// Members initialise in declaration order, so lastLoginTime is set before it is copied. Both times
// start equal, which makes the first refill due 24 hours after creation.
PlayerData::PlayerData()
    : playerId(eng::EntropyUuid()),
      lastLoginTime(eng::Clock::Current().Now()),
      lastPowerResetTime(lastLoginTime) {}

void PlayerData::UpdateLoginTime() {
    lastLoginTime = eng::Clock::Current().Now();
}

void PlayerData::UpdatePowerResetTime() {
    lastPowerResetTime = eng::Clock::Current().Now();
}

bool PlayerData::ShouldResetPower() const {
    return eng::WholeDaysBetween(lastPowerResetTime, eng::Clock::Current().Now()) > 0;
}

int PlayerData::GetDaysSinceLastLogin() const {
    return eng::WholeDaysBetween(lastLoginTime, eng::Clock::Current().Now());
}

std::vector<RecordRepair> PlayerData::RepairOutOfRange(std::string_view what) {
    std::vector<RecordRepair> repairs;
    if (playerId.empty()) {
        // Nothing to lose: an empty id names no one.
        playerId = eng::EntropyUuid();
        // The id is replaced first so that this line can name the new one.
        repairs.push_back({std::string(what) + " 的 playerId 为空，已生成新的玩家ID: " + playerId, false});
    }
    return repairs;
}

}  // namespace capy
