/*
 * Turns the configuration JSON into an AdParamScriptObject and answers which of its fields the
 * editor should show. Load fetches the asset and FromJson fills an object that starts with
 * defaults, so absent members keep theirs; the entries of adParams go one by one through
 * ReadValue, which also makes sure no id list ends up empty. Visibility works from tables:
 * ShownWhen names the conditions, FieldValue supplies the current values, and Shown joins the two
 * for both record types.
 */
#include "publishing/ad_param.h"

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"

namespace ORN::ADFrame {
namespace {

constexpr const char* kTag = "[广告参数SO]";

// An empty id list would leave the rotation nothing to read: it becomes one empty id.
void KeepOneId(std::vector<std::string>& ids, const char* name) {
    if (!ids.empty()) return;
    eng::Log::Warning(std::string(kTag) + " " + name + " 为空，按一个空 id 处理");
    ids.emplace_back();
}

// Conditions on the same field must all hold, and a field with no entry in the table is shown.
// With platform OppoApk, for example, appID is compared with HuaweiRpk, the test fails and the
// field is hidden.
bool Shown(const std::vector<ConditionalField>& conditions, std::string_view field, const auto& valueOf) {
    for (const ConditionalField& c : conditions)
        if (field == c.field && !c.when.Shows(valueOf(c.when.field))) return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- AdParam

const std::vector<ConditionalField>& AdParam::ShownWhen() {
    using capy::CompareType;
    // The enums are stored as int because FieldValue returns them as int; both sides have to use
    // the same form for the comparison to work.
    static const std::vector<ConditionalField> kConditions{
        {"appID", {"platform", CompareType::Equal, static_cast<int>(Platform::HuaweiRpk)}},
        {"VRM_PKG", {"ADLimitType", CompareType::NonEqual, static_cast<int>(ADLimitType::正常屏蔽)}},
        {"Changle", {"ADLimitType", CompareType::NonEqual, static_cast<int>(ADLimitType::正常屏蔽)}},
    };
    return kConditions;
}

const std::vector<FieldLabel>& AdParam::Labels() {
    static const std::vector<FieldLabel> kLabels{
        {"appID", "仅华为RPK"},
        {"startAllData", "隐私窗口在此填"},
        {"ADLimitType", "屏蔽规则"},
    };
    return kLabels;
}

// Each field named on the condition side of ShownWhen needs a branch here, otherwise its condition
// is tested against the empty string returned at the end.
capy::PropertyValue AdParam::FieldValue(std::string_view field) const {
    if (field == "platform") return static_cast<int>(platform);
    if (field == "ADLimitType") return static_cast<int>(ADLimitType);
    if (field == "adName") return adName;
    if (field == "appID") return appID;
    if (field == "VRM_PKG") return VRM_PKG;
    if (field == "Changle") return Changle;
    return std::string();
}

bool AdParam::FieldShown(std::string_view field) const {
    return Shown(ShownWhen(), field, [this](std::string_view f) { return FieldValue(f); });
}

bool ReadValue(const eng::json::Json& j, AdParam& out) {
    if (!j.is_object()) return false;
    // Reading into a fresh record keeps leftovers of `out` from mixing with the defaults, and
    // `out` changes only once the whole record is read.
    AdParam p;
    eng::json::ReadRecord(j, p, kTag);
    // Missing lists already hold one empty id by default; these calls catch an explicit [] in the
    // JSON, which becomes [""].
    KeepOneId(p.BannerIDS, "BannerIDS");
    KeepOneId(p.NativeIDS, "NativeIDS");
    KeepOneId(p.RewardVideoIDS, "RewardVideoIDS");
    out = std::move(p);
    return true;
}

// ---------------------------------------------------------------- AdParamScriptObject

const AdParam* AdParamScriptObject::GetAdParam(int index) const {
    // The sign is tested before the cast, since a negative int would turn into a huge size_t. With
    // an empty list, index 0 gives 0 >= 0 and so nullptr. The returned pointer refers into
    // adParams and holds only while that vector is unchanged and the asset alive.
    if (index < 0 || static_cast<size_t>(index) >= adParams.size()) return nullptr;
    return &adParams[static_cast<size_t>(index)];
}

std::shared_ptr<AdParamScriptObject> AdParamScriptObject::FromJson(const eng::json::Json& json) {
    if (!json.is_object()) {
        eng::Log::Error(std::string(kTag) + " 不是 JSON 对象");
        return nullptr;
    }
    auto so = std::make_shared<AdParamScriptObject>();
    using eng::json::Read;
    Read(json, "BlackWhiteOpen", so->BlackWhiteOpen, kTag);
    Read(json, "HasTreasure", so->HasTreasure, kTag);
    Read(json, "LimitLocationOpen", so->LimitLocationOpen, kTag);
    Read(json, "LimitLocationType", so->LimitLocationType, kTag);
    Read(json, "LimitWorkingTimeOpen", so->LimitWorkingTimeOpen, kTag);
    Read(json, "limitStrategy", so->limitStrategy, kTag);
    Read(json, "limitTime", so->limitTime, kTag);
    Read(json, "limitTime_treasure", so->limitTime_treasure, kTag);
    // Without the key, or with a value that is not an array, the single default AdParam of the new
    // object stays in place.
    if (auto it = json.find("adParams"); it != json.end()) {
        if (!it->is_array()) {
            eng::Log::Warning(std::string(kTag) + " adParams 不是数组，使用默认值");
        } else {
            // Collected apart so that the result replaces the default entry instead of following
            // it. Skipped entries close up: [5, {...}] leaves the object at index 0, the one in
            // use. An empty array leaves no entry, and GetAdParam(0) then returns nullptr.
            std::vector<AdParam> params;
            for (const auto& entry : *it) {
                AdParam p;
                if (ReadValue(entry, p))
                    params.push_back(std::move(p));
                else
                    eng::Log::Warning(std::string(kTag) + " adParams 中有一项不是对象，已跳过");
            }
            so->adParams = std::move(params);
        }
    }
    return so;
}

std::shared_ptr<AdParamScriptObject> AdParamScriptObject::Load(std::string_view path) {
    auto asset = eng::Resources::Load<eng::JsonAsset>(path);
    if (!asset) return nullptr;
    return FromJson(asset->json);
}

const std::vector<ConditionalField>& AdParamScriptObject::ShownWhen() {
    using capy::CompareType;
    // The switches are compared as bool, matching the bool values that FieldValue returns for
    // them.
    static const std::vector<ConditionalField> kConditions{
        {"LimitLocationType", {"LimitLocationOpen", CompareType::Equal, true}},
        {"limitStrategy", {"LimitWorkingTimeOpen", CompareType::Equal, true}},
    };
    return kConditions;
}

const std::vector<FieldLabel>& AdParamScriptObject::Labels() {
    static const std::vector<FieldLabel> kLabels{
        {"BlackWhiteOpen", "黑白包开关", "若关闭黑白包，则rpk不会显示广告"},
        {"HasTreasure", "是否有宝箱，通用"},
        {"LimitLocationOpen", "屏蔽地区开关"},
        {"LimitLocationType", "屏蔽地区数量"},
        {"LimitWorkingTimeOpen", "工作时间屏蔽开关"},
        {"limitStrategy", "工作时间屏蔽区间"},
        {"limitTime", "广告屏蔽时间"},
        {"limitTime_treasure", "宝箱屏蔽时间"},
        {"adParams", "广告参数，将打包参数放到第一个"},
    };
    return kLabels;
}

capy::PropertyValue AdParamScriptObject::FieldValue(std::string_view field) const {
    if (field == "BlackWhiteOpen") return BlackWhiteOpen;
    if (field == "HasTreasure") return HasTreasure;
    if (field == "LimitLocationOpen") return LimitLocationOpen;
    if (field == "LimitLocationType") return static_cast<int>(LimitLocationType);
    if (field == "LimitWorkingTimeOpen") return LimitWorkingTimeOpen;
    return std::string();
}

bool AdParamScriptObject::FieldShown(std::string_view field) const {
    return Shown(ShownWhen(), field, [this](std::string_view f) { return FieldValue(f); });
}

}  // namespace ORN::ADFrame
