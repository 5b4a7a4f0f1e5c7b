/*
 * Formats a float with std::to_chars, unaffected by the locale.
 */
#include <charconv>

#include "engine/core/float_text.h"

namespace eng {

std::string ShortestFloatText(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating null, so `end` bounds the text.
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

}  // namespace eng
