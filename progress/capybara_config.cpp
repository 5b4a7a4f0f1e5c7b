/*
 * Turns the JSON catalogue into entries in memory and answers queries over them by linear scan.
 * Load fetches the JSON asset and hands it to FromJson, which builds the entries and loads their
 * sprites. LoadIds walks the same list but keeps only ids, so DataManager can check stored ids
 * while loading a save. Both take ids through EntryId, so they accept the same entries.
 */
#include "progress/capybara_config.h"

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"
#include "progress/data_manager.h"

namespace capy {

namespace {

const std::string kTag = "[CapybaraConfig] ";

// A member of another type counts as absent: {"id": 7} yields an empty string, so that entry is
// skipped.
std::string StringMember(const nlohmann::ordered_json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The id of one catalogue entry; empty when the entry is not an object or names none.
std::string EntryId(const nlohmann::ordered_json& e) {
    return e.is_object() ? StringMember(e, "id") : std::string();
}

}  // namespace

std::vector<std::string> CapybaraConfig::GetAllCapybaraIds() const {
    std::vector<std::string> ids;
    ids.reserve(capybaras.size());
    for (const CapybaraData& c : capybaras) ids.push_back(c.id);
    return ids;
}

// The pointer refers into the capybaras vector, so it is valid only while this config lives and
// the vector is not changed.
const CapybaraData* CapybaraConfig::GetCapybaraById(const std::string& id) const {
    for (const CapybaraData& c : capybaras)
        if (c.id == id) return &c;
    return nullptr;
}

std::vector<std::string> CapybaraConfig::GetUnlockedCapybaraIds() const {
    std::vector<std::string> ids;
    const DataManager* data = DataManager::Instance();
    if (!data) return ids;
    // Ownership is asked afresh on each call, so a capybara unlocked since the last call drops
    // out.
    for (const CapybaraData& c : capybaras)
        if (!data->HasCapybara(c.id)) ids.push_back(c.id);
    return ids;
}

std::shared_ptr<CapybaraConfig> CapybaraConfig::FromJson(const nlohmann::ordered_json& j,
                                                         const std::string& name) {
    if (!j.is_object()) {
        eng::Log::Error(kTag + name + ": 卡皮巴拉配置不是 JSON 对象");
        return nullptr;
    }
    auto config = std::make_shared<CapybaraConfig>();
    auto list = j.find("capybaras");
    if (list == j.end() || !list->is_array()) {
        eng::Log::Warning(kTag + name + ": 没有 capybaras 列表");
        // A missing list gives an empty catalogue, so a non-null result may still hold no entries.
        return config;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& e = (*list)[i];
        CapybaraData c;
        c.id = EntryId(e);
        if (c.id.empty()) {
            // The logged index is the zero-based JSON position; if item 0 is skipped, item 1
            // becomes capybaras[0].
            eng::Log::Warning(kTag + name + ": 第 " + std::to_string(i) + " 项没有 id，已跳过");
            continue;
        }
        c.spritePath = StringMember(e, "sprite");
        c.name = StringMember(e, "name");
        if (!c.spritePath.empty()) c.sprite = eng::Resources::Load<eng::Sprite>(c.spritePath);
        config->capybaras.push_back(std::move(c));
    }
    return config;
}

std::shared_ptr<CapybaraConfig> CapybaraConfig::Load(const std::string& path) {
    auto asset = eng::Resources::Load<eng::JsonAsset>(path);
    if (!asset) {
        eng::Log::Error(kTag + "找不到卡皮巴拉配置 " + path);
        return nullptr;
    }
    return FromJson(asset->json, path);
}

std::optional<std::vector<std::string>> CapybaraConfig::LoadIds(const std::string& path) {
    // Resolving first lets an absent catalogue return before Load is tried.
    if (!eng::Resources::Resolve(path, {".json"})) return std::nullopt;
    auto asset = eng::Resources::Load<eng::JsonAsset>(path);
    if (!asset || !asset->json.is_object()) return std::nullopt;
    auto list = asset->json.find("capybaras");
    if (list == asset->json.end() || !list->is_array()) return std::nullopt;
    std::vector<std::string> ids;
    for (const auto& e : *list)
        if (std::string id = EntryId(e); !id.empty()) ids.push_back(std::move(id));
    if (ids.empty()) return std::nullopt;
    return ids;
}

}  // namespace capy
