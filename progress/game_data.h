#pragma once
// GameData: the persisted game record (power, tickets, level, unlocked capybaras). A plain value;
// DataManager owns the live copy and stores it as compact JSON under "GameData".
#include <string>
#include <tuple>
#include <vector>

#include "engine/resources/json_util.h"

namespace capy {

struct GameData {
    int power = 5;
    int ticket = 10;
    int currentLevel = 1;
    std::vector<std::string> capybaras;  // unlock order, no duplicates

    // Appends `id`; false (nothing changes) when it is already held.
    bool AddCapybara(const std::string& id);
    // Exact, case-sensitive match.
    bool HasCapybara(const std::string& id) const;
    // A copy in unlock order; changing it leaves the record alone.
    std::vector<std::string> GetAllCapybaras() const { return capybaras; }

    bool HasEnoughPower(int required) const { return power >= required; }
    // False and no change when `amount` is more than held (or negative).
    bool ConsumePower(int amount);
    // No upper limit; saturates at INT_MAX, negative amounts are refused.
    void AddPower(int amount);
    bool HasEnoughTickets(int required) const { return ticket >= required; }
    bool ConsumeTickets(int amount);
    void AddTickets(int amount);

    // Member order of the stored text.
    static constexpr auto Fields() {
        return std::make_tuple(eng::json::Field("power", &GameData::power),
                               eng::json::Field("ticket", &GameData::ticket),
                               eng::json::Field("currentLevel", &GameData::currentLevel),
                               eng::json::Field("capybaras", &GameData::capybaras));
    }
};

}  // namespace capy
