/*
 * Turns the special-dates JSON into a list of dates with their text form and type. Load fetches
 * the asset and hands its JSON to FromJson, which passes the object entries to AddDate in file
 * order. A null result means there was no usable asset, while an empty list is a valid result.
 */
#include "publishing/selected_dates_script_object.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"

namespace ORN::ADFrame {
namespace {
constexpr const char* kTag = "[特殊屏蔽SO]";
}

void DateInfo::SetDateFromString() {
    char buf[40];
    // Pads with zeros, so 2025, 10, 1 gives "2025-10-01". Three 32-bit numbers at full length with
    // sign, two dashes and the terminator take 36 bytes, which fits the 40.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date.year, date.month, date.day);
    dateTime = buf;
}

void SelectedDatesScriptObject::AddDate(const SerializableDateTime& date, int type) {
    DateInfo info;
    info.date = date;
    info.SetDateFromString();
    info.type = type;
    selectedDates.push_back(std::move(info));
}

std::shared_ptr<SelectedDatesScriptObject> SelectedDatesScriptObject::FromJson(const eng::json::Json& json) {
    if (!json.is_object()) {
        eng::Log::Error(std::string(kTag) + " 不是 JSON 对象");
        return nullptr;
    }
    auto so = std::make_shared<SelectedDatesScriptObject>();
    const auto it = json.find("selectedDates");
    // A missing list counts as an empty one and is not logged.
    if (it == json.end()) return so;
    if (!it->is_array()) {
        eng::Log::Warning(std::string(kTag) + " selectedDates 不是数组，按空列表处理");
        return so;
    }
    for (const auto& entry : *it) {
        if (!entry.is_object()) {
            eng::Log::Warning(std::string(kTag) + " selectedDates 中有一项不是对象，已跳过");
            continue;
        }
        SerializableDateTime date;
        // Declared inside the loop, so an entry does not inherit the type of the one before it.
        int type = 0;
        eng::json::Read(entry, "date", date, kTag);
        eng::json::Read(entry, "type", type, kTag);
        so->AddDate(date, type);
    }
    return so;
}

std::shared_ptr<SelectedDatesScriptObject> SelectedDatesScriptObject::Load(std::string_view path) {
    auto asset = eng::Resources::Load<eng::JsonAsset>(path);
    if (!asset) return nullptr;
    return FromJson(asset->json);
}

}  // namespace ORN::ADFrame
