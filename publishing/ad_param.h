#pragma once
// The ad configuration: AdParamScriptObject, the asset "广告参数SO" (assets/广告参数SO.json), with
// its switches, limit dates and working hours, and a list of AdParam of which only the first is
// used. The ad manager, the limits and the start-up notices all read it.
//
//   {"HasTreasure": true, "LimitLocationOpen": false, "LimitLocationType": "少量地区屏蔽",
//    "limitStrategy": {"start": {"hour": 7, "minute": 0}, "end": {"hour": 19, "minute": 0}},
//    "limitTime": {"year": 2024, "month": 1, "day": 1, "hour": 0, "minute": 0, "second": 0},
//    "adParams": [{"adName": "...", "platform": "OppoApk", "ADLimitType": "正常屏蔽",
//                  "BannerIDS": ["..."], "NativeIDS": ["..."], "RewardVideoIDS": ["..."]}]}
//
// Members left out keep their defaults; a member of the wrong type keeps its default with one log
// line. An id list that is empty reads as one empty id (a rotation always reads one).
//
// The configuration editor shows some fields only while another field holds a value; ShownWhen()
// lists those conditions as field-visibility records and FieldShown() evaluates them.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/resources/json_util.h"
#include "publishing/ad_types.h"
#include "ui/property_active_attribute.h"

namespace ORN::ADFrame {

// A field the editor shows only while `when` holds for another field of the same record.
struct ConditionalField {
    const char* field;
    capy::PropertyActiveAttribute when;
};

// The editor's label (and tooltip) of a field.
struct FieldLabel {
    const char* field;
    const char* label;
    const char* tooltip = "";
};

// The texts of the start-up notices.
struct StartAllData {
    std::string YSCompany = "Capy Club Studio";          // the company named in the privacy text
    std::string company = "著作权人：Capy Club Studio";  // the rights-holder line
    // The registration-number line; empty until a number has been granted, and an empty line is
    // not shown.
    std::string accession;
    ADFrame::Age age = ADFrame::Age::Age_12;

    static constexpr auto Fields() {
        using S = StartAllData;
        return std::make_tuple(
            eng::json::Field("YSCompany", &S::YSCompany), eng::json::Field("company", &S::company),
            eng::json::Field("accession", &S::accession), eng::json::Field("age", &S::age));
    }
};

// One ad configuration.
struct AdParam {
    std::string adName;                                       // logged at start
    ADFrame::Platform platform = ADFrame::Platform::VivoRpk;  // chooses the SDK adapter
    std::string appID;                                        // the ad network's application id
    StartAllData startAllData;
    ADFrame::ADLimitType ADLimitType = ADFrame::ADLimitType::正常屏蔽;
    std::string VRM_PKG;  // package parameter of the remote ad switch
    std::string Changle;  // channel parameter of the remote ad switch
    std::vector<std::string> BannerIDS{""};
    std::vector<std::string> NativeIDS{""};
    std::vector<std::string> RewardVideoIDS{""};

    static constexpr auto Fields() {
        using P = AdParam;
        return std::make_tuple(
            eng::json::Field("adName", &P::adName), eng::json::Field("platform", &P::platform),
            eng::json::Field("appID", &P::appID), eng::json::Field("startAllData", &P::startAllData),
            eng::json::Field("ADLimitType", &P::ADLimitType), eng::json::Field("VRM_PKG", &P::VRM_PKG),
            eng::json::Field("Changle", &P::Changle), eng::json::Field("BannerIDS", &P::BannerIDS),
            eng::json::Field("NativeIDS", &P::NativeIDS),
            eng::json::Field("RewardVideoIDS", &P::RewardVideoIDS));
    }

    // appID only for HuaweiRpk; VRM_PKG and Changle only when the limit rule is not 0.
    static const std::vector<ConditionalField>& ShownWhen();
    static const std::vector<FieldLabel>& Labels();
    // Whether the editor shows `field` for the values held now (fields without a condition: true).
    bool FieldShown(std::string_view field) const;
    // The value of a field that conditions refer to, as the editor compares it.
    capy::PropertyValue FieldValue(std::string_view field) const;
};

// Reads an AdParam from an object (lists of them are read through this).
bool ReadValue(const eng::json::Json& j, AdParam& out);

class AdParamScriptObject {
  public:
    static constexpr const char* kResourcePath = "广告参数SO";
    static constexpr const char* kEditorMenu = "广告/广告参数";

    bool BlackWhiteOpen = true;  // read into the limits; no rule uses it
    bool HasTreasure = true;
    bool LimitLocationOpen = false;
    ADFrame::ADLocalEnum LimitLocationType = ADFrame::ADLocalEnum::少量地区屏蔽;
    bool LimitWorkingTimeOpen = false;
    ADFrame::LimitStrategy limitStrategy;
    SerializableDateTime limitTime;           // adverts are withheld until this moment
    SerializableDateTime limitTime_treasure;  // the treasure is withheld until this moment
    std::vector<AdParam> adParams{AdParam{}};

    // The entry at `index` (everything reads 0), or nullptr when there is none.
    const AdParam* GetAdParam(int index) const;

    // The asset read from `json`; nullptr (logged) unless it is an object.
    static std::shared_ptr<AdParamScriptObject> FromJson(const eng::json::Json& json);
    // The asset "广告参数SO" (or another path) through the resources; nullptr when it is missing or
    // cannot be read (the resources and the reader log why).
    static std::shared_ptr<AdParamScriptObject> Load(std::string_view path = kResourcePath);

    // The location type only while location blocking is on, the working hours only while working-time
    // blocking is on.
    static const std::vector<ConditionalField>& ShownWhen();
    static const std::vector<FieldLabel>& Labels();
    bool FieldShown(std::string_view field) const;
    capy::PropertyValue FieldValue(std::string_view field) const;
};

}  // namespace ORN::ADFrame
