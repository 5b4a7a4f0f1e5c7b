/*
 * Applies spends, grants and unlocks to the game record, and brings values read from outside back
 * into bounds. Spends and grants share one sign check; a refused one leaves the record as it was.
 * Nothing here saves or announces a change, so that stays with the caller. The repair pass returns
 * a list of what it altered, worded for a log.
 */
#include "progress/game_data.h"

#include <algorithm>
#include <climits>

#include "engine/core/log.h"

namespace capy {

namespace {
// Refuses a negative amount: spending -3 would otherwise add 3 without any check.
bool NonNegative(int amount, const char* what) {
    if (amount >= 0) return true;
    eng::Log::Warning(std::string("[GameData] ") + what + " 的数量不能为负: " + std::to_string(amount));
    return false;
}
// a + b clamped to INT_MAX, for b >= 0.
int SaturatingAdd(int a, int b) {
    // Comparing with INT_MAX - b keeps the test itself from overflowing: with a = INT_MAX - 2 and
    // b = 5 the result is INT_MAX.
    return a > INT_MAX - b ? INT_MAX : a + b;
}
// Sets `value` to `to` and notes it, the number it had being lost.
void Clamp(int& value, int to, const std::string& head, const std::string& why,
           std::vector<RecordRepair>& repairs) {
    // The text must be built before the assignment below, while `value` still holds the old
    // number.
    repairs.push_back(
        {head + " 为 " + std::to_string(value) + "，" + why + "，已修正为 " + std::to_string(to), true});
    value = to;
}
}  // namespace

bool GameData::AddCapybara(const std::string& id) {
    if (HasCapybara(id)) return false;
    capybaras.push_back(id);
    return true;
}

bool GameData::HasCapybara(const std::string& id) const {
    return std::find(capybaras.begin(), capybaras.end(), id) != capybaras.end();
}

bool GameData::ConsumePower(int amount) {
    if (!NonNegative(amount, "ConsumePower") || power < amount) return false;
    power -= amount;
    return true;
}

void GameData::AddPower(int amount) {
    if (NonNegative(amount, "AddPower")) power = SaturatingAdd(power, amount);
}

bool GameData::ConsumeTickets(int amount) {
    if (!NonNegative(amount, "ConsumeTickets") || ticket < amount) return false;
    ticket -= amount;
    return true;
}

void GameData::AddTickets(int amount) {
    if (NonNegative(amount, "AddTickets")) ticket = SaturatingAdd(ticket, amount);
}

std::vector<RecordRepair> GameData::RepairOutOfRange(const GameDataBounds& bounds, std::string_view what) {
    std::vector<RecordRepair> repairs;
    const std::string record(what);
    if (power < 0) Clamp(power, 0, record + " 的 power", "小于 0", repairs);
    if (ticket < 0) Clamp(ticket, 0, record + " 的 ticket", "小于 0", repairs);
    if (currentLevel < 1) {
        Clamp(currentLevel, 1, record + " 的 currentLevel", "小于 1", repairs);
    } else if (bounds.lastLevel > 0 && currentLevel > bounds.lastLevel) {
        // With lastLevel 100 a stored 120 becomes 100; with lastLevel 0 the level is left alone.
        Clamp(currentLevel, bounds.lastLevel, record + " 的 currentLevel",
              "超过最后一关 " + std::to_string(bounds.lastLevel), repairs);
    }
    std::vector<std::string> kept;
    kept.reserve(capybaras.size());
    for (std::string& id : capybaras) {
        // Built before `id` may be moved into `kept`, since the text needs it intact.
        const std::string head = record + " 的 capybaras 中的 \"" + id + "\" ";
        if (std::find(kept.begin(), kept.end(), id) != kept.end()) {
            // Flagged false because the first copy stays, so nothing is lost; an id outside the
            // catalogue is flagged true. With catalogue a, b the list a, x, a, b becomes a, b with
            // two repairs.
            repairs.push_back({head + "重复，已移除", false});
        } else if (bounds.capybaraIds && std::find(bounds.capybaraIds->begin(), bounds.capybaraIds->end(),
                                                   id) == bounds.capybaraIds->end()) {
            repairs.push_back({head + "不在卡皮巴拉目录中，已移除", true});
        } else {
            kept.push_back(std::move(id));
        }
    }
    // The kept ids were moved out of the old list, so it has to be replaced as a whole.
    capybaras = std::move(kept);
    return repairs;
}

}  // namespace capy
