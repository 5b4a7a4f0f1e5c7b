#pragma once
// Lenient reading and compact writing of plain records as JSON.
//
// A record declares its fields once, in field order:
//
//   struct GameData {
//       int power = 5;
//       std::vector<std::string> capybaras;
//       static constexpr auto Fields() {
//           return std::make_tuple(eng::json::Field("power", &GameData::power),
//                                  eng::json::Field("capybaras", &GameData::capybaras));
//       }
//   };
//   auto rec = eng::json::FromText<GameData>(text, "[DataManager]");  // nullopt unless an object
//   std::string out = eng::json::ToText(rec);                          // {"power":5,"capybaras":[]}
//
// Reading starts from the record's defaults; members present with a fitting type overwrite them,
// a wrong-typed member keeps the default and logs, unknown members are ignored. Writing keeps the
// field order, uses no spaces and writes non-ASCII text as UTF-8.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/date_time.h"

namespace eng::json {

using Json = nlohmann::ordered_json;

template <class R, class M>
struct FieldDef {
    const char* name;
    M R::*member;
};
// One field of a record: its JSON member name and the data member.
template <class R, class M>
constexpr FieldDef<R, M> Field(const char* name, M R::*member) {
    return {name, member};
}

template <class R>
concept Record = requires { R::Fields(); };

// Bounds on a text from outside the program, checked before the JSON library sees it: the library
// builds, copies and writes values recursively, so a text nested 100,000 levels deep would overflow
// the stack. Our deepest real text (an animation clip: object, curves, curve, keys, key) is 5 levels
// and the largest (a level file, an animation clip, a store record with every capybara) a few tens
// of KB; 64 levels and 1 MiB are far beyond both and still cheap to copy and to scan.
struct ParseLimits {
    static constexpr int kDefaultMaxDepth = 64;
    static constexpr size_t kDefaultMaxBytes = size_t{1} << 20;

    int maxDepth = kDefaultMaxDepth;     // arrays and objects inside each other
    size_t maxBytes = kDefaultMaxBytes;  // length of the whole text
    bool comments = false;               // accept // and /* */ comments (hand-written engine files)
};

// The parsed value, or why there is none: one line, at most a few hundred characters.
struct ParseResult {
    std::optional<Json> value;
    std::string error;
};

// Parses `text` within `limits` without logging; the caller words its own message from `error`.
ParseResult TryParse(std::string_view text, const ParseLimits& limits = {});
// Parses `text`; nullopt with an error line (prefixed by `context`) when it is malformed, nested
// deeper than the limits or longer than them.
std::optional<Json> Parse(std::string_view text, std::string_view context = {});
std::optional<Json> Parse(std::string_view text, std::string_view context, const ParseLimits& limits);
// Parses `text` and insists on an object (the text "null", arrays and numbers are refused).
std::optional<Json> ParseObject(std::string_view text, std::string_view context = {});
std::optional<Json> ParseObject(std::string_view text, std::string_view context, const ParseLimits& limits);
// Compact text: no spaces, members in insertion order, UTF-8 as is (invalid bytes become U+FFFD).
std::string Dump(const Json& j);
// The float as JSON writes it shortest (0.1f -> 0.1, not 0.10000000149011612).
double FloatForJson(float f);

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
// The JSON shape a member of type T expects, for log lines.
template <class T>
constexpr const char* TypeName() {
    if constexpr (std::is_same_v<T, bool>) return "boolean";
    else if constexpr (std::is_integral_v<T>) return "integer";
    else if constexpr (std::is_floating_point_v<T>) return "number";
    else if constexpr (std::is_same_v<T, std::string>) return "string";
    else if constexpr (std::is_same_v<T, DateTime>) return "date string";
    else if constexpr (IsVector<T>::value) return "array";
    else if constexpr (std::is_enum_v<T>) return "name or number";
    else return "object";
}
// Logs "<context> member \"<name>\": <why>; keeping the default".
void LogWrongType(std::string_view context, std::string_view name, std::string_view why);
}

// ---- reading one value; false when `j` does not fit T (the target is then unchanged) ----
bool ReadValue(const Json& j, int& out);
bool ReadValue(const Json& j, int64_t& out);
bool ReadValue(const Json& j, float& out);
bool ReadValue(const Json& j, double& out);
bool ReadValue(const Json& j, bool& out);
bool ReadValue(const Json& j, std::string& out);
bool ReadValue(const Json& j, DateTime& out);
template <Record R>
bool ReadRecord(const Json& j, R& rec, std::string_view context = {});
template <class T>
bool ReadValue(const Json& j, std::vector<T>& out) {
    if (!j.is_array()) return false;
    std::vector<T> v;
    v.reserve(j.size());
    for (const auto& e : j) {
        T item{};
        if (!ReadValue(e, item)) return false;  // one bad element refuses the whole list
        v.push_back(std::move(item));
    }
    out = std::move(v);
    return true;
}
template <class T>
bool ReadValue(const Json& j, std::optional<T>& out) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    T v{};
    if constexpr (Record<T>) {
        if (!j.is_object()) return false;
        ReadRecord(j, v);
    } else if (!ReadValue(j, v)) {
        return false;
    }
    out = std::move(v);
    return true;
}
template <Record R>
bool ReadValue(const Json& j, R& rec) {
    return j.is_object() && ReadRecord(j, rec);
}

// Why `j` does not fit T, for a log line: "expected string, got number"; for a list, the first
// element that does not fit, "element 1: expected string, got number" (nested lists name each index).
template <class T>
std::string WhyNotFit(const Json& j) {
    if constexpr (detail::IsOptional<T>::value) {
        return WhyNotFit<typename T::value_type>(j);
    } else {
        if constexpr (detail::IsVector<T>::value) {
            if (j.is_array()) {
                for (size_t i = 0; i < j.size(); ++i) {
                    typename T::value_type item{};
                    if (!ReadValue(j[i], item))
                        return "element " + std::to_string(i) + ": " +
                               WhyNotFit<typename T::value_type>(j[i]);
                }
            }
        }
        return std::string("expected ") + detail::TypeName<T>() + ", got " + j.type_name();
    }
}

// Overwrites `member` with obj[name] when present and of a fitting type; a wrong type keeps the
// member and logs "<context> member \"<name>\": <WhyNotFit>". Answers whether it changed.
template <class T>
bool Read(const Json& obj, std::string_view name, T& member, std::string_view context = {}) {
    if (!obj.is_object()) return false;
    auto it = obj.find(name);
    if (it == obj.end()) return false;
    if (ReadValue(*it, member)) return true;
    detail::LogWrongType(context, name, WhyNotFit<T>(*it));
    return false;
}

// Reads every declared field of `rec` from the object `j`; false (and nothing read) if `j` is not
// an object.
template <Record R>
bool ReadRecord(const Json& j, R& rec, std::string_view context) {
    if (!j.is_object()) return false;
    std::apply([&](const auto&... f) { (Read(j, f.name, rec.*(f.member), context), ...); }, R::Fields());
    return true;
}

// ---- writing ----
inline Json WriteValue(int v) { return v; }
inline Json WriteValue(int64_t v) { return v; }
inline Json WriteValue(float v) { return FloatForJson(v); }
inline Json WriteValue(double v) { return v; }
inline Json WriteValue(bool v) { return v; }
inline Json WriteValue(const std::string& v) { return v; }
inline Json WriteValue(const DateTime& v) { return v.ToString(); }
template <Record R>
Json WriteRecord(const R& rec);
template <class T>
Json WriteValue(const std::vector<T>& v) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(WriteValue(e));
    return a;
}
template <class T>
Json WriteValue(const std::optional<T>& v) {
    return v ? WriteValue(*v) : Json(nullptr);
}
template <Record R>
Json WriteValue(const R& rec) {
    return WriteRecord(rec);
}

// Sets obj[name] to `member`, appended after the members already there.
template <class T>
void Write(Json& obj, std::string_view name, const T& member) {
    obj[std::string(name)] = WriteValue(member);
}

// The record as an object with its fields in declaration order.
template <Record R>
Json WriteRecord(const R& rec) {
    Json j = Json::object();
    std::apply([&](const auto&... f) { (Write(j, f.name, rec.*(f.member)), ...); }, R::Fields());
    return j;
}

// ---- whole texts ----
// The record read from `text`, starting from R's defaults; nullopt (logged) when the text is
// malformed or not an object.
template <Record R>
std::optional<R> FromText(std::string_view text, std::string_view context = {}) {
    auto j = ParseObject(text, context);
    if (!j) return std::nullopt;
    R rec{};
    ReadRecord(*j, rec, context);
    return rec;
}
// Compact JSON text of the record.
template <Record R>
std::string ToText(const R& rec) {
    return Dump(WriteRecord(rec));
}

}  // namespace eng::json
