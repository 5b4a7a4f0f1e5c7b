/*
 * Carries tool charges from one board to a later one through int keys in the store. BankToolCharge
 * raises a tool's key by one; TakeBankedToolCharges walks the tools, gives the board what it has
 * room for and writes back the remainder. Both find the key through BankedToolChargeKey, so a
 * changed key string would strand charges saved under the old one.
 */
#include "puzzle/tool_charge_bank.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/storage/key_value_store.h"
#include "puzzle/brick_manager.h"

namespace capy {

namespace {
constexpr ToolKind kAllTools[] = {ToolKind::Magnet, ToolKind::Shuffle, ToolKind::Clear, ToolKind::Reverse};

// Current() is called only once HasCurrent() has said there is a world.
bool HasStore() {
    return eng::World::HasCurrent() && eng::World::Current().GetSystem<eng::KeyValueStore>() != nullptr;
}
}  // namespace

const char* BankedToolChargeKey(ToolKind kind) {
    switch (kind) {
        case ToolKind::Magnet:
            return "BankedToolCharges.Magnet";
        case ToolKind::Shuffle:
            return "BankedToolCharges.Shuffle";
        case ToolKind::Clear:
            return "BankedToolCharges.Clear";
        case ToolKind::Reverse:
            return "BankedToolCharges.Reverse";
    }
    return "";
}

const char* ToolName(ToolKind kind) {
    switch (kind) {
        case ToolKind::Magnet:
            return "磁铁";
        case ToolKind::Shuffle:
            return "洗牌";
        case ToolKind::Clear:
            return "清除";
        case ToolKind::Reverse:
            return "翻转";
    }
    return "";
}

bool BankToolCharge(ToolKind kind) {
    if (!HasStore()) return false;
    const char* key = BankedToolChargeKey(kind);
    // A negative stored count is read as 0, so -3 becomes 1 below; a count at INT_MAX stays, as
    // adding 1 would overflow.
    const int banked = std::max(eng::Prefs::GetInt(key, 0), 0);
    eng::Prefs::SetInt(key, banked == INT_MAX ? banked : banked + 1);
    return eng::Prefs::Save();
}

int TakeBankedToolCharges(BrickManager& board) {
    if (!HasStore()) return 0;
    int taken = 0;
    bool changed = false;
    for (ToolKind kind : kAllTools) {
        const char* key = BankedToolChargeKey(kind);
        if (!eng::Prefs::HasKey(key)) continue;
        const int banked = eng::Prefs::GetInt(key, 0);
        if (banked <= 0) {
            // Only a damaged store holds no charge under the key; nothing to take, nothing to keep.
            eng::Log::Warning(std::string("[BrickManager] 存档中的") + ToolName(kind) + "道具数量无效 (" +
                              std::to_string(banked) + ")，已清除");
            eng::Prefs::DeleteKey(key);
            changed = true;
            continue;
        }
        // With room for 1 and 3 banked, take is 1 and 2 stay under the key; a full board gives 0
        // or less, and the key is left as it is.
        const int take = std::min(banked, BrickManager::kMaxToolCount - board.ToolCount(kind));
        if (take <= 0) continue;
        board.SetToolCount(kind, board.ToolCount(kind) + take);
        if (banked == take)
            eng::Prefs::DeleteKey(key);
        else
            eng::Prefs::SetInt(key, banked - take);
        eng::Log::Info(std::string("[BrickManager] 发放存档中的") + ToolName(kind) + "道具 " +
                       std::to_string(take) + " 个");
        taken += take;
        changed = true;
    }
    // One save covers the key changes of the whole loop, and none is made when no key changed.
    if (changed && !eng::Prefs::Save())
        eng::Log::Error("[BrickManager] 存档中的道具已发放，但存档未能写入磁盘");
    return taken;
}

}  // namespace capy
