#pragma once
// Number formatting for the puzzle's log lines: floats in their shortest form ("2", "0.4").
#include <charconv>
#include <string>

namespace capy {

inline std::string FormatFloat(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

}  // namespace capy
