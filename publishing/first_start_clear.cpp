/*
 * Sets the progress records aside under free names, deletes the other keys and commits once at the
 * end. The copying has to come first, because the deletion takes the original records too.
 */
#include "publishing/first_start_clear.h"

#include "engine/core/log.h"
#include "engine/storage/key_value_store.h"
#include "progress/data_manager.h"

namespace ORN {
namespace {

// Looks for the suffix anywhere in the key, so copies from earlier runs are recognised whatever
// their number.
bool IsSetAsideCopy(std::string_view key) {
    return key.find(capy::DataManager::SET_ASIDE_SUFFIX) != std::string_view::npos;
}

}  // namespace

std::vector<std::string> ClearStoreForFirstStart(std::string_view tag) {
    std::vector<std::string> copies;
    for (const char* key : {capy::DataManager::GAME_DATA_KEY, capy::DataManager::PLAYER_DATA_KEY}) {
        // An empty text is no progress to keep.
        if (!eng::Prefs::HasKey(key) || (eng::Prefs::HasString(key) && eng::Prefs::GetString(key).empty()))
            continue;
        std::string target;
        for (int n = 1;; ++n) {
            // Counting stops at the first unused number: with "GameData.setaside-1" present, the
            // new copy becomes "GameData.setaside-2" and the older one is not overwritten.
            target = std::string(key) + capy::DataManager::SET_ASIDE_SUFFIX + std::to_string(n);
            if (!eng::Prefs::HasKey(target)) break;
        }
        eng::Prefs::CopyKey(key, target);
        copies.push_back(target);
    }
    for (const std::string& key : eng::Prefs::Keys())
        if (!IsSetAsideCopy(key)) eng::Prefs::DeleteKey(key);
    // The copies and the clearing reach the disk together, or neither does.
    eng::Prefs::Save();

    if (copies.empty()) {
        eng::Log::Info(std::string(tag) + " 首次启动，已清空存储");
        return copies;
    }
    std::string names;
    for (const std::string& c : copies) names += (names.empty() ? "\"" : "、\"") + c + "\"";
    eng::Log::Warning(std::string(tag) + " 没有同意记录，但存有游戏进度：进度已另存为 " + names +
                      "，然后清空存储");
    return copies;
}

}  // namespace ORN
