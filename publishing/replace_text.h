#pragma once
// ReplaceAll: the designers' texts carry marks ("COMPANY", "@Pararm1") that the start-up screens
// fill in with the build's own names.
#include <string>
#include <string_view>
#include <utility>

namespace ORN {

// `text` with every occurrence of `mark` replaced by `value`; an empty mark changes nothing.
inline std::string ReplaceAll(std::string text, std::string_view mark, std::string_view value) {
    if (mark.empty()) return text;
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

// `text` with `mark` replaced by `value`; with an empty `value`, every line holding `mark` is taken out
// with its line break instead, so that no sentence is left pointing at nothing ("客服 QQ：").
inline std::string FillOrDropLines(std::string text, std::string_view mark, std::string_view value) {
    if (!value.empty() || mark.empty()) return ReplaceAll(std::move(text), mark, value);
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
        const size_t lineStart = text.rfind('\n', at);
        size_t begin = lineStart == std::string::npos ? 0 : lineStart + 1;
        size_t end = text.find('\n', at);
        if (end != std::string::npos) {
            ++end;  // the line and the break after it
        } else {
            end = text.size();
            if (begin > 0) --begin;  // the last line goes with the break before it
        }
        text.erase(begin, end - begin);
        at = begin;
    }
    return text;
}

}  // namespace ORN
