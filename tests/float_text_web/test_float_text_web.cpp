// The browser build's float text (engine/core/float_text_web.cpp, compiled into this binary in place
// of the native one): it must read back as the same float with as few digits as std::to_chars uses.
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/float_text.h"

namespace {

// Significant digits of a decimal text ("0.0040" -> 2, "1.5e+10" -> 2).
int SignificantDigits(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c == 'e' || c == 'E') break;
        if (c >= '0' && c <= '9') digits += c;
    }
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 1;
    const auto last = digits.find_last_not_of('0');
    return static_cast<int>(last - first + 1);
}

TEST(FloatTextWeb, ReadsBackExactlyWithTheShortestDigits) {
    const float values[] = {0.0f,    -0.0f,     0.4f,         2.0f,   3.25f,       4.0172f,     -1.5f,
                            1e-7f,   123456.7f, 123456789.0f, 0.1f,   1.0f / 3.0f, 16777217.0f, FLT_MAX,
                            FLT_MIN, 1e-45f,    -2.5e20f,     600.0f, 0.016666668f};
    for (float v : values) {
        const std::string text = eng::ShortestFloatText(v);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
        char buf[64];
        // Scientific: in fixed form a large whole number shows every digit, not its shortest ones.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
        ASSERT_EQ(ec, std::errc());
        EXPECT_EQ(SignificantDigits(text), SignificantDigits(std::string(buf, end)))
            << text << " against " << std::string(buf, end);
    }
}

TEST(FloatTextWeb, NonFiniteValuesHaveTheirNames) {
    EXPECT_EQ(eng::ShortestFloatText(HUGE_VALF), "inf");
    EXPECT_EQ(eng::ShortestFloatText(-HUGE_VALF), "-inf");
    EXPECT_EQ(eng::ShortestFloatText(std::nanf("")), "nan");
}

}  // namespace
