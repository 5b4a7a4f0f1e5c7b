/*
 * Applies changes to the unlocked list and the two counters, refusing negative amounts and capping
 * sums; saving the result and telling listeners is left to the caller.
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
    // Comparing with INT_MAX - b avoids the overflow that a + b itself could cause: INT_MAX - 2
    // plus 5 gives INT_MAX.
    return a > INT_MAX - b ? INT_MAX : a + b;
}
}  // namespace

bool GameData::AddCapybara(const std::string& id) {
    // Keeps ids unique and in unlock order; an empty id is not refused.
    if (HasCapybara(id)) return false;
    capybaras.push_back(id);
    return true;
}

bool GameData::HasCapybara(const std::string& id) const {
    return std::find(capybaras.begin(), capybaras.end(), id) != capybaras.end();
}

bool GameData::ConsumePower(int amount) {
    // The sign check comes first and logs; too small a balance is refused silently. Spending 5 of
    // 5 leaves 0.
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

}  // namespace capy
