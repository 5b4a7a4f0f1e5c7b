#pragma once
// Outside text quoted in a log line: one line, cut short, so a 20 KB bad value stays a short line.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// `text` on one line (line breaks, tabs and other control bytes written as \n, \t, \xNN; bytes
// that are not UTF-8 as \xNN) and cut after `maxChars` characters, with "…" where it was cut.
std::string LogExcerpt(std::string_view text, size_t maxChars = 200);

}  // namespace eng
