/*
 * Converts text between UTF-8 and UTF-16 in both directions, putting U+FFFD where the input is
 * malformed. Each converter decodes one code point at a time, checks it, and passes it to the
 * append helper of the other encoding. The helpers do no checking, so validation has to happen
 * before them.
 */
#include "engine/platform/utf16.h"

namespace eng {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Expects c to be at most 0x10FFFF. Above the BMP the remaining 20 bits are split in two: U+1F600
// leaves 0xF600, which gives D83D and DE00.
void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

// The lead byte carries the top bits and each further byte six more: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view in) {
    std::u16string out;
    // A sequence never yields more units than it has bytes, so this is enough room.
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        const auto b0 = static_cast<unsigned char>(in[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        int len = 0;
        char32_t c = 0;
        char32_t min = 0;
        // C0 and C1 could only start overlong forms, and F5 and up only values past U+10FFFF, so
        // they are left out.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            len = 2, c = b0 & 0x1F, min = 0x80;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            len = 3, c = b0 & 0x0F, min = 0x800;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            len = 4, c = b0 & 0x07, min = 0x10000;
        } else {
            AppendUtf16(out, kReplacement);  // a stray continuation byte or an invalid lead byte
            ++i;
            continue;
        }
        // Consume the continuation bytes that are there; a short sequence is one replacement.
        int got = 1;
        while (got < len && i + got < in.size() && (static_cast<unsigned char>(in[i + got]) & 0xC0) == 0x80) {
            c = (c << 6) | (static_cast<unsigned char>(in[i + got]) & 0x3F);
            ++got;
        }
        // Only the bytes consumed are skipped: E2 82 followed by "A" gives one U+FFFD, and "A" is
        // then read normally.
        i += got;
        // `min` catches overlong forms: E0 80 80 decodes to 0, below 0x800.
        if (got < len || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            AppendUtf16(out, kReplacement);
        else
            AppendUtf16(out, c);
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view in) {
    std::string out;
    // Three bytes per unit is the upper limit, since a pair takes four bytes for two units.
    out.reserve(in.size() * 3);
    for (size_t i = 0; i < in.size(); ++i) {
        const char32_t u = in[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (in[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

}  // namespace eng
