#include "puzzle/brick_config.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"

namespace capy {

std::shared_ptr<eng::Sprite> BrickType::LoadIcon() const {
    if (icon || iconPath.empty()) return icon;
    return eng::Resources::Load<eng::Sprite>(iconPath);
}

namespace {

std::string D3(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", n);
    return buf;
}

template <class T>
T Member(const nlohmann::ordered_json& o, const char* key, T fallback, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return fallback;
    try {
        return it->get<T>();
    } catch (const nlohmann::json::exception&) {
        eng::Log::Warning("[BrickConfig] " + where + ": " + key + " 类型错误，使用默认值");
        return fallback;
    }
}

}  // namespace

int BrickConfig::totalBricks() const {
    int total = 0;
    for (const auto& t : brickTypes)
        if (t) total += t->count;
    return total;
}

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
    config->reversePercent = Member<float>(j, "reversePercent", 0.0f, name);
    config->_iconFolderPath = Member<std::string>(j, "_iconFolderPath", "", name);
    auto types = j.find("brickTypes");
    if (types != j.end() && types->is_array()) {
        for (const auto& e : *types) {
            if (!e.is_object()) {
                config->brickTypes.emplace_back(std::nullopt);
                continue;
            }
            BrickType t;
            t.iconPath = Member<std::string>(e, "icon", "", name);
            t.brickTemplatePath = Member<std::string>(e, "brickTemplate", "", name);
            t.count = Member<int>(e, "count", 0, name);
            t.spawnWeight = Member<int>(e, "spawnWeight", 0, name);
            if (t.count < 0) {
                eng::Log::Warning("[BrickConfig] " + name + ": count " + std::to_string(t.count) +
                                  " 小于 0，按 0 处理");
                t.count = 0;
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
