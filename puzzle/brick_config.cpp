#include "puzzle/brick_config.h"

#include <cstdint>
#include <cstdio>
#include <limits>

#include "engine/core/log.h"
#include "engine/resources/json_util.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"

namespace capy {

// The loaded sprite is returned without being stored in `icon`, so each call with only a path asks
// Resources again.
std::shared_ptr<eng::Sprite> BrickType::LoadIcon() const {
    if (icon || iconPath.empty()) return icon;
    return eng::Resources::Load<eng::Sprite>(iconPath);
}

namespace {

// Three is a minimum width: 7 gives "007", while 1000 gives "1000". Sixteen bytes hold any 32-bit
// int with its sign and terminator.
std::string D3(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", n);
    return buf;
}

// `key` of `o` when it has T's type; absent or null reads as `fallback`, another type logs and reads
// as `fallback` (the library's own conversion would read true as the number 1).
template <class T>
T Member(const nlohmann::ordered_json& o, const char* key, T fallback, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return fallback;
    T value{};
    if (eng::json::ReadValue(*it, value)) return value;
    eng::Log::Warning("[BrickConfig] " + where + ": " + key + " 类型错误，使用默认值");
    return fallback;
}

// A whole number in [lo, hi] at `key` of `o`; absent or null reads as `fallback`. Anything else
// (a fraction, 1e10, text, a number past the int range) is refused: nullopt.
std::optional<int> CheckedInt(const nlohmann::ordered_json& o, const char* key, int fallback, int64_t lo,
                              int64_t hi) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return fallback;
    int64_t v = 0;
    // This test must come first, because is_number_integer is also true for unsigned values.
    // Comparing as uint64_t before the cast keeps a number above the int64_t range from turning
    // negative and slipping past the check; it relies on `hi` not being negative.
    if (it->is_number_unsigned()) {
        const uint64_t u = it->get<uint64_t>();
        if (u > static_cast<uint64_t>(hi)) return std::nullopt;
        v = static_cast<int64_t>(u);
    } else if (it->is_number_integer()) {
        v = it->get<int64_t>();
    } else {
        return std::nullopt;
    }
    // The cast below loses nothing as long as the caller's bounds lie within the int range.
    if (v < lo || v > hi) return std::nullopt;
    return static_cast<int>(v);
}

// Logs why the asset `name` is refused: entry `entry`'s member `key` is not `wanted`.
void RefuseLevel(const std::string& name, size_t entry, const char* key, const nlohmann::ordered_json& value,
                 const char* wanted) {
    std::string shown = value.dump();
    if (shown.size() > 40) shown = shown.substr(0, 40) + "…";
    eng::Log::Error("[BrickConfig] " + name + ": 第 " + std::to_string(entry + 1) + " 种砖块的 " + key + " " +
                    shown + " 不是" + wanted + "，关卡无法使用");
}

}  // namespace

std::shared_ptr<BrickConfig> BrickConfig::Unreadable(const std::string& name) {
    auto config = std::make_shared<BrickConfig>();
    config->name = name;
    config->problem = "关卡文件无法读取";
    return config;
}

int BrickConfig::totalBricks() const {
    int total = 0;
    for (const auto& t : brickTypes)
        if (t) total += t->count;
    return total;
}

// Missing entries still use up a number: for [A, null, B] the indices are "001" and "003". Call it
// again after changing the list.
void BrickConfig::UpdateBrickIndices() {
    for (size_t i = 0; i < brickTypes.size(); ++i)
        if (brickTypes[i]) brickTypes[i]->index = D3(static_cast<int>(i) + 1);
}

std::shared_ptr<BrickConfig> BrickConfig::FromJson(const nlohmann::ordered_json& j, const std::string& name) {
    if (!j.is_object()) {
        eng::Log::Error("[BrickConfig] " + name + ": 关卡配置不是 JSON 对象");
        return nullptr;
    }
    auto config = std::make_shared<BrickConfig>();
    config->name = name;
    config->reversePercent = Member<float>(j, "reversePercent", 0.0f, name);
    config->_iconFolderPath = Member<std::string>(j, "_iconFolderPath", "", name);
    auto types = j.find("brickTypes");
    if (types != j.end() && types->is_array()) {
        int64_t total = 0;
        for (const auto& e : *types) {
            if (!e.is_object()) {
                // The empty optional holds the position, so later entries keep their numbers.
                config->brickTypes.emplace_back(std::nullopt);
                continue;
            }
            // Each element before this one added exactly one entry, so the size is this element's
            // zero-based position.
            const size_t entry = config->brickTypes.size();
            BrickType t;
            t.iconPath = Member<std::string>(e, "icon", "", name);
            t.brickTemplatePath = Member<std::string>(e, "brickTemplate", "", name);
            // Converting 1e10 or 3.7 to int would be undefined or silently wrong, and a huge count
            // would make the deal itself fail: a level with such a number is not played at all.
            const std::optional<int> count = CheckedInt(e, "count", 0, 0, kMaxCount);
            if (!count) {
                // at() finds the key here, since CheckedInt returns nullopt only for a value that
                // is present.
                RefuseLevel(name, entry, "count", e.at("count"), " 0 到 10000 之间的整数");
                return nullptr;
            }
            const std::optional<int> weight = CheckedInt(e, "spawnWeight", 0, std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max());
            if (!weight) {
                RefuseLevel(name, entry, "spawnWeight", e.at("spawnWeight"), "整数");
                return nullptr;
            }
            t.count = *count;
            t.spawnWeight = *weight;
            total += t.count;
            // Checked after each entry, so counts of 6000 and 5000 stop at 11000. The limit also
            // keeps the int sum in totalBricks from overflowing.
            if (total > kMaxCount) {
                eng::Log::Error("[BrickConfig] " + name + ": 砖块总数超过 " + std::to_string(kMaxCount) +
                                "，关卡无法使用");
                return nullptr;
            }
            if (const eng::TemplateBuilder* b = eng::Templates::Find(t.brickTemplatePath)) {
                t.brickTemplate = *b;
            } else {
                eng::Log::Warning("[BrickConfig] " + name + ": 找不到砖块模板 " + t.brickTemplatePath);
            }
            config->brickTypes.emplace_back(std::move(t));
        }
    } else if (types != j.end()) {
        eng::Log::Warning("[BrickConfig] " + name + ": brickTypes 不是数组");
    }
    config->UpdateBrickIndices();
    return config;
}

std::shared_ptr<BrickConfig> BrickConfig::Load(const std::string& path) {
    auto asset = eng::Resources::Load<eng::JsonAsset>(path);
    if (!asset) return nullptr;
    return FromJson(asset->json, path);
}

}  // namespace capy
