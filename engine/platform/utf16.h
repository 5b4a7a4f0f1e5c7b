#pragma once
// UTF-8 <-> UTF-16 for text that crosses into Java. Java's own byte form ("modified UTF-8") writes
// characters outside the BMP as two 3-byte surrogates and NUL as two bytes, so handing it our UTF-8
// mangles emoji; going through UTF-16 code units keeps every character.
#include <string>
#include <string_view>

namespace eng {

// UTF-8 to UTF-16. Malformed or overlong sequences, surrogates written in UTF-8 and values past
// U+10FFFF each become U+FFFD; nothing is dropped silently.
std::u16string Utf8ToUtf16(std::string_view utf8);
// UTF-16 to UTF-8. A surrogate without its partner becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace eng
