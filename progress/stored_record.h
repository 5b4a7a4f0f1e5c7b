#pragma once
// Lenient reading of a stored record: whatever can be read is kept. A member that cannot be read
// takes the record's default (a list keeps the elements it can read) and is reported, so the caller
// can keep the original text aside and the player loses nothing that was readable.
//
//   auto r = capy::ReadStoredRecord<GameData>(text, "GameData");
//   if (!r.record) fail(r.error);           // not JSON, not an object, or over the size bounds
//   for (auto& line : r.unreadable) warn(line);
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/core/log_excerpt.h"
#include "engine/resources/json_util.h"

namespace capy {

template <class R>
struct StoredRecordRead {
    std::optional<R> record;              // nullopt when the text is not a readable JSON object
    std::string error;                    // why there is no record: one line
    std::vector<std::string> unreadable;  // one line per member that kept its default or lost elements
};

namespace detail {

// The JSON value as a log line quotes it: its text cut to 200 characters.
inline std::string Quoted(const eng::json::Json& v) {
    return eng::LogExcerpt(eng::json::Dump(v));
}

template <class T>
void ReadMemberLeniently(const eng::json::Json& v, std::string_view what, std::string_view name, T& member,
                         std::vector<std::string>& unreadable) {
    if (v.is_null() || eng::json::ReadValue(v, member)) return;  // null carries nothing: default
    const std::string head = std::string(what) + " 的成员 \"" + std::string(name) + "\" ";
    if constexpr (eng::json::detail::IsVector<T>::value) {
        if (v.is_array()) {
            T kept;
            size_t dropped = 0;
            for (const auto& e : v) {
                typename T::value_type item{};
                if (eng::json::ReadValue(e, item))
                    kept.push_back(std::move(item));
                else
                    ++dropped;
            }
            member = std::move(kept);
            unreadable.push_back(head + "中有 " + std::to_string(dropped) +
                                 " 个元素无法读取，已跳过: " + Quoted(v));
            return;
        }
    }
    unreadable.push_back(head + "无法读取，使用默认值: " + Quoted(v));
}

}  // namespace detail

// Reads `text` as record R starting from R's defaults; `what` names the record in the lines.
template <eng::json::Record R>
StoredRecordRead<R> ReadStoredRecord(std::string_view text, std::string_view what) {
    StoredRecordRead<R> out;
    eng::json::ParseResult parsed = eng::json::TryParse(text);
    if (!parsed.value) {
        out.error = std::string(what) + " 不是有效的JSON: " + parsed.error;
        return out;
    }
    const eng::json::Json& j = *parsed.value;
    if (!j.is_object()) {
        out.error = std::string(what) + " 不是JSON对象: " + j.type_name();
        return out;
    }
    R rec{};
    std::apply(
        [&](const auto&... f) {
            const auto one = [&](const auto& field) {
                if (auto it = j.find(field.name); it != j.end())
                    detail::ReadMemberLeniently(*it, what, field.name, rec.*(field.member), out.unreadable);
            };
            (one(f), ...);
        },
        R::Fields());
    out.record = std::move(rec);
    return out;
}

}  // namespace capy
