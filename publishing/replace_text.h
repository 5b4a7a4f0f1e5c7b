#pragma once
// ReplaceAll: the designers' texts carry marks ("COMPANY", "@Pararm1") that the start-up screens
// fill in with the build's own names.
#include <string>
#include <string_view>

namespace ORN {

// `text` with every occurrence of `mark` replaced by `value`; an empty mark changes nothing.
inline std::string ReplaceAll(std::string text, std::string_view mark, std::string_view value) {
    if (mark.empty()) return text;
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

}  // namespace ORN
