#pragma once
// GameData: the persisted game record (power, tickets, level, unlocked capybaras). A plain value;
// DataManager owns the live copy and stores it as compact JSON under "GameData".
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/resources/json_util.h"
#include "progress/record_repair.h"

namespace capy {

// What a sound GameData keeps to. A bound that is not known is not checked.
struct GameDataBounds {
    int lastLevel = 0;                                    // the last level the game ships; 0: not known
    std::optional<std::vector<std::string>> capybaraIds;  // the catalogue's ids; nullopt: no catalogue
};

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

    // Puts out-of-range values back to the nearest sound one: negative power or tickets to 0, a
    // level below 1 to 1 and past the last to the last, capybara ids not in the catalogue or
    // repeated dropped (the first of a repeat stays). One repair per value; `what` names the record
    // in the lines ("GameData", "InitialGameData").
    std::vector<RecordRepair> RepairOutOfRange(const GameDataBounds& bounds, std::string_view what);

    // Member order of the stored text.
    static constexpr auto Fields() {
        return std::make_tuple(eng::json::Field("power", &GameData::power),
                               eng::json::Field("ticket", &GameData::ticket),
                               eng::json::Field("currentLevel", &GameData::currentLevel),
                               eng::json::Field("capybaras", &GameData::capybaras));
    }
};

}  // namespace capy
