/*
 * Turns the ad enumerations into names for the log and reads them back from configuration JSON.
 * One table per enumeration serves both directions, through the templates NameOf and ReadEnum; the
 * ReadValue overloads differ in how they treat unlisted numbers, and Platform adds a fallback. The
 * end of the file converts the stored date-time parts to and from the engine's type.
 */
#include "publishing/ad_types.h"

#include "engine/core/log.h"
#include "engine/core/log_excerpt.h"

#include <array>
#include <string_view>
#include <type_traits>
#include <utility>

namespace ORN::ADFrame {
namespace {

template <class E, size_t N>
using NameTable = std::array<std::pair<E, const char*>, N>;

// The second name of 7, Rpk, has no row of its own, so each number appears once here; ReadEnum
// accepts that name separately. A new platform needs a row, or its name and number are read as
// Android.
constexpr NameTable<Platform, 10> kPlatformNames{{
    {Platform::VivoRpk, "VivoRpk"},
    {Platform::VivoApk, "VivoApk"},
    {Platform::OppoRpk, "OppoRpk"},
    {Platform::OppoApk, "OppoApk"},
    {Platform::HuaweiRpk, "HuaweiRpk"},
    {Platform::HuaweiRpkTest, "HuaweiRpkTest"},
    {Platform::HuaweiApk, "HuaweiApk"},
    {Platform::XiaomiRpk, "XiaomiRpk"},
    {Platform::XiaomiApk, "XiaomiApk"},
    {Platform::Android, "Android"},
}};
constexpr NameTable<ADLimitType, 3> kLimitTypeNames{{
    {ADLimitType::正常屏蔽, "正常屏蔽"},
    {ADLimitType::Qiv开关屏蔽, "Qiv开关屏蔽"},
    {ADLimitType::Marn开关屏蔽, "Marn开关屏蔽"},
}};
constexpr NameTable<ADLocalEnum, 3> kLocalNames{{
    {ADLocalEnum::少量地区屏蔽, "少量地区屏蔽"},
    {ADLocalEnum::少量地区屏蔽加部分屏蔽, "少量地区屏蔽加部分屏蔽"},
    {ADLocalEnum::大量地区屏蔽, "大量地区屏蔽"},
}};
constexpr NameTable<Age, 3> kAgeNames{
    {{Age::Age_8, "Age_8"}, {Age::Age_12, "Age_12"}, {Age::Age_16, "Age_16"}}};

template <class E, size_t N>
std::string NameOf(const NameTable<E, N>& table, E value) {
    // A value without a row is written as its number, so platform 9 gives "9".
    for (const auto& [e, name] : table)
        if (e == value) return name;
    return std::to_string(static_cast<int32_t>(value));
}

// A name of the table, or (when `anyNumber`) any 32-bit integer, or only a listed number.
template <class E, size_t N>
bool ReadEnum(const eng::json::Json& j, const NameTable<E, N>& table, bool anyNumber, E& out) {
    // Text is compared exactly, including case, and a digit string such as "3" is not taken as a
    // number. Every path that returns false leaves `out` untouched.
    if (j.is_string()) {
        const auto& text = j.get_ref<const std::string&>();
        // "Rpk" is the second name of 7.
        if constexpr (std::is_same_v<E, Platform>) {
            // The compile-time test is needed because this assignment would not compile for the
            // other enumerations.
            if (text == "Rpk") {
                out = Platform::Rpk;
                return true;
            }
        }
        for (const auto& [e, name] : table) {
            if (text == name) {
                out = e;
                return true;
            }
        }
        return false;
    }
    int value = 0;
    if (!eng::json::ReadValue(j, value)) return false;
    // The number must match a row, not merely lie in the range: ADLocalEnum has 0, 1 and 3, so 2
    // is refused.
    if (!anyNumber) {
        bool listed = false;
        for (const auto& [e, name] : table) listed = listed || static_cast<int>(e) == value;
        if (!listed) return false;
    }
    // The enumerations have int32_t as their fixed underlying type, so even an unlisted number is
    // kept as it is: limit rule 5 stays 5.
    out = static_cast<E>(value);
    return true;
}

}  // namespace

std::string PlatformName(Platform p) {
    return NameOf(kPlatformNames, p);
}
std::string ADLimitTypeName(ADLimitType t) {
    return NameOf(kLimitTypeNames, t);
}
std::string ADLocalEnumName(ADLocalEnum e) {
    return NameOf(kLocalNames, e);
}
std::string AgeName(Age a) {
    return NameOf(kAgeNames, a);
}

bool ReadValue(const eng::json::Json& j, Platform& out) {
    if (ReadEnum(j, kPlatformNames, false, out)) return true;
    // Only an unknown name or number goes on to the Android fallback and counts as read; an
    // object, array, boolean or null is refused with `out` unchanged.
    if (!j.is_string() && !j.is_number()) return false;
    // Dump quotes a string and never throws on bytes that are not UTF-8.
    eng::Log::Warning("[广告参数SO] platform " + eng::LogExcerpt(eng::json::Dump(j), 60) +
                      " 不是已知平台，按 Android（无广告适配器）处理");
    out = Platform::Android;
    return true;
}
bool ReadValue(const eng::json::Json& j, ADLimitType& out) {
    return ReadEnum(j, kLimitTypeNames, true, out);
}
bool ReadValue(const eng::json::Json& j, ADLocalEnum& out) {
    return ReadEnum(j, kLocalNames, false, out);
}
bool ReadValue(const eng::json::Json& j, Age& out) {
    return ReadEnum(j, kAgeNames, false, out);
}

SerializableDateTime::SerializableDateTime(const eng::DateTime& t)
    : year(t.year()),
      month(t.month()),
      day(t.day()),
      hour(t.hour()),
      minute(t.minute()),
      second(t.second()) {}

std::optional<eng::DateTime> SerializableDateTime::ToDateTime() const {
    // The offset is the one in force now, not the one on the stored date, so where clocks change
    // the same parts can give another instant in another season.
    const int offset = eng::Clock::Current().Now().offsetMinutes();
    return eng::DateTime::FromParts(year, month, day, hour, minute, second, 0, offset);
}

}  // namespace ORN::ADFrame
