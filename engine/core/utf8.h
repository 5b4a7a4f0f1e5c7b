#pragma once
// Cutting UTF-8 text to a byte budget without splitting a character, for texts from outside the
// program that are capped before they are kept or drawn.
#include <cstddef>
#include <string_view>

namespace eng {

// The longest prefix of `text` of at most `maxBytes` bytes that does not end inside a character:
// a character the budget would split is left out whole. Malformed text is cut by the same rule,
// backing off at most the three continuation bytes a character can have.
inline std::string_view Utf8Prefix(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t end = maxBytes;
    const auto continuation = [&](size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
    for (int back = 0; back < 3 && end > 0 && continuation(end); ++back) --end;
    // `end` is now at the lead byte of the split character (or past three stray continuation bytes).
    return text.substr(0, end);
}

}  // namespace eng
