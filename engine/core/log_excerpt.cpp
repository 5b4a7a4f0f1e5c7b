/*
 * Walks the text once, copying printable ASCII and accepted multi-byte sequences and escaping the
 * rest, until the input ends or the character limit is reached.
 */
#include "engine/core/log_excerpt.h"

namespace eng {
namespace {

// High four bits first: byte 0x1b becomes \x1b.
void AppendHexByte(std::string& out, unsigned char b) {
    static const char* hex = "0123456789abcdef";
    out += "\\x";
    out.push_back(hex[b >> 4]);
    out.push_back(hex[b & 0xf]);
}

// Length of the well-formed UTF-8 sequence starting at text[i], or 0 when it is not one.
size_t Utf8Length(std::string_view text, size_t i) {
    const auto b = static_cast<unsigned char>(text[i]);
    size_t n = 0;
    // Bytes 0x80 to 0xc1 and above 0xf4 cannot start a sequence, so they return 0 and get escaped.
    if (b >= 0xc2 && b <= 0xdf)
        n = 2;
    else if (b >= 0xe0 && b <= 0xef)
        n = 3;
    else if (b >= 0xf0 && b <= 0xf4)
        n = 4;
    else
        return 0;
    // A sequence cut off by the end of the text is rejected before its missing bytes are read.
    if (i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return 0;
    return n;
}

}  // namespace

std::string LogExcerpt(std::string_view text, size_t maxChars) {
    std::string out;
    out.reserve(text.size() < maxChars ? text.size() : maxChars + 8);
    size_t chars = 0;
    size_t i = 0;
    while (i < text.size()) {
        // Checked only while input remains, so with a limit of 3 "abc" stays whole and "abcd"
        // becomes "abc…".
        if (chars == maxChars) {
            out += "…";
            break;
        }
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == '\n') {
            out += "\\n";
            ++i;
        } else if (b == '\r') {
            out += "\\r";
            ++i;
        } else if (b == '\t') {
            out += "\\t";
            ++i;
        } else if (b < 0x20 || b == 0x7f) {
            AppendHexByte(out, b);
            ++i;
        } else if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
        } else if (const size_t n = Utf8Length(text, i)) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            AppendHexByte(out, b);
            ++i;
        }
        // An escape or a multi-byte sequence counts as one character, so the result can hold more
        // bytes than maxChars.
        ++chars;
    }
    return out;
}

}  // namespace eng
