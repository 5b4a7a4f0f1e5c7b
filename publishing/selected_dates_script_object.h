#pragma once
// The special dates: SelectedDatesScriptObject, the asset "特殊屏蔽SO" (assets/特殊屏蔽SO.json), a
// list of dates each with a type (0: no special rule). The limits read today's type from it.
//
//   {"selectedDates": [{"date": {"year": 2025, "month": 10, "day": 1}, "type": 2}]}
//
// The text form of each date ("yyyy-MM-dd") is made from the date when the asset is read.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/json_util.h"
#include "publishing/ad_types.h"

namespace ORN::ADFrame {

struct DateInfo {
    SerializableDateTime date;
    std::string dateTime;  // the date as "yyyy-MM-dd"
    int type = 0;          // 0: no special rule

    // Sets dateTime from date.
    void SetDateFromString();
    const std::string& GetDateString() const { return dateTime; }
};

class SelectedDatesScriptObject {
  public:
    static constexpr const char* kResourcePath = "特殊屏蔽SO";
    static constexpr const char* kEditorMenu = "广告/特殊屏蔽";

    std::vector<DateInfo> selectedDates;

    // Appends `date` with its text form and `type`.
    void AddDate(const SerializableDateTime& date, int type);
    const std::vector<DateInfo>& GetSelectedDates() const { return selectedDates; }

    // The asset read from `json`; nullptr (logged) unless it is an object. Entries that are not
    // objects are skipped with one line.
    static std::shared_ptr<SelectedDatesScriptObject> FromJson(const eng::json::Json& json);
    // The asset "特殊屏蔽SO" (or another path); nullptr when missing or unreadable.
    static std::shared_ptr<SelectedDatesScriptObject> Load(std::string_view path = kResourcePath);
};

}  // namespace ORN::ADFrame
