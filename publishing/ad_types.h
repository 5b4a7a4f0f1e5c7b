#pragma once
// The ad framework's enumerations and small value records: the build target (Platform), the limit
// rule, the list of blocked cities, the age rating, an hour and minute, a calendar date-time as the
// configuration keeps it, and the working hours.
//
// In the configuration assets an enumeration is written as its name ("OppoApk", "正常屏蔽") or its
// number; a record as an object of its fields ({"hour":7,"minute":0}).
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/date_time.h"
#include "engine/resources/json_util.h"

namespace ORN::ADFrame {

// The build target configured in the ad asset; it chooses the SDK adapter.
enum class Platform : int32_t {
    VivoRpk = 0,
    VivoApk = 1,
    OppoRpk = 2,
    OppoApk = 3,
    HuaweiRpk = 4,
    HuaweiRpkTest = 5,
    HuaweiApk = 6,
    XiaomiRpk = 7,
    XiaomiApk = 8,
    Android = 15,
    Rpk = 7,  // a second name for XiaomiRpk
};

// The limit rule: 1 follows the remote ad-parameter level, every other value the normal limits.
enum class ADLimitType : int32_t { 正常屏蔽 = 0, Qiv开关屏蔽 = 1, Marn开关屏蔽 = 2 };

// Which city list the location limit uses (there is no 2).
enum class ADLocalEnum : int32_t { 少量地区屏蔽 = 0, 少量地区屏蔽加部分屏蔽 = 1, 大量地区屏蔽 = 3 };

// The age rating of the start-up notices.
enum class Age : int32_t { Age_8 = 0, Age_12 = 1, Age_16 = 2 };

// Names as the log writes them; a value without a name (platform 9) as its number. Platform 7 reads
// "XiaomiRpk".
std::string PlatformName(Platform p);
std::string ADLimitTypeName(ADLimitType t);
std::string ADLocalEnumName(ADLocalEnum e);
std::string AgeName(Age a);

// Readers for the configuration: a name or a number. ADLimitType takes any 32-bit number (an unknown
// rule counts as the normal one); ADLocalEnum and Age only their listed values.
//
// Platform takes its listed names and numbers; any other name or number is read as Android (the
// target without an adapter, so no advert is asked for) with a warning, since an unknown target
// would otherwise run without adverts and nothing said. Other JSON types are refused.
bool ReadValue(const eng::json::Json& j, Platform& out);
bool ReadValue(const eng::json::Json& j, ADLimitType& out);
bool ReadValue(const eng::json::Json& j, ADLocalEnum& out);
bool ReadValue(const eng::json::Json& j, Age& out);

// An hour and a minute of the day; empty is 0:00.
struct time_h_m {
    int hour = 0;
    int minute = 0;

    time_h_m() = default;
    time_h_m(int h, int m) : hour(h), minute(m) {}

    static constexpr auto Fields() {
        return std::make_tuple(eng::json::Field("hour", &time_h_m::hour),
                               eng::json::Field("minute", &time_h_m::minute));
    }
};

// A calendar date-time in six parts, as the configuration stores it (device-local time).
struct SerializableDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    SerializableDateTime() = default;
    // All six parts of `t` (its fraction of a second is dropped).
    explicit SerializableDateTime(const eng::DateTime& t);
    // Midnight of that date.
    SerializableDateTime(int y, int m, int d) : year(y), month(m), day(d) {}

    // The local date-time of the six parts, at the UTC offset of the current clock; nullopt when the
    // parts are no date (month 13, 31 February, or the all-zero value of a field never filled in).
    std::optional<eng::DateTime> ToDateTime() const;

    static constexpr auto Fields() {
        using S = SerializableDateTime;
        return std::make_tuple(eng::json::Field("year", &S::year), eng::json::Field("month", &S::month),
                               eng::json::Field("day", &S::day), eng::json::Field("hour", &S::hour),
                               eng::json::Field("minute", &S::minute),
                               eng::json::Field("second", &S::second));
    }
};

// The working hours of the working-time limit (default 7:00 to 19:00).
struct LimitStrategy {
    time_h_m start{7, 0};
    time_h_m end{19, 0};

    static constexpr auto Fields() {
        return std::make_tuple(eng::json::Field("start", &LimitStrategy::start),
                               eng::json::Field("end", &LimitStrategy::end));
    }
};

}  // namespace ORN::ADFrame
