// Text on its way into and out of Java: every character survives the UTF-16 round trip, and bad
// bytes become U+FFFD instead of vanishing or running past the end.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/utf16.h"

namespace {

TEST(Utf16, RoundTripsKeepEveryCharacter) {
    struct Case {
        std::string utf8;
        size_t units;  // UTF-16 code units
    };
    const Case cases[] = {
        {"", 0},
        {"{\"iMsgId\":305,\"iPararm1\":1}", 27},
        {"视频播放中…", 6},
        {"🐹", 2},  // outside the BMP: a surrogate pair
        {"卡皮巴拉🐹看完了🎉", 11},
        {std::string("a\0b", 3), 3},  // NUL stays a character, not an end
        {"\xF4\x8F\xBF\xBF", 2},      // U+10FFFF, the last code point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        const std::u16string u = eng::Utf8ToUtf16(c.utf8);
        EXPECT_EQ(u.size(), c.units);
        EXPECT_EQ(eng::Utf16ToUtf8(u), c.utf8);
    }
    EXPECT_EQ(eng::Utf8ToUtf16("🐹"), std::u16string(u"\xD83D\xDC39"));
}

TEST(Utf16, MalformedInputBecomesReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
    const std::pair<std::string, std::string> utf8Cases[] = {
        {"\x80", r},  // a stray continuation byte
        {"a\xC0\xAF"
         "b",
         "a" + r + r + "b"},      // overlong "/": neither byte can start a character
        {"\xE0\x80\xAF", r},      // overlong in three bytes
        {"\xED\xA0\x80", r},      // a surrogate written in UTF-8
        {"\xF4\x90\x80\x80", r},  // past U+10FFFF
        {"\xE8\xA7", r},          // cut short at the end
        {"\xE8\xA7"
         "x",
         r + "x"},  // cut short before an ASCII byte, which is kept
        {"\xFF\xFE", r + r},
    };
    for (const auto& [in, out] : utf8Cases) {
        SCOPED_TRACE(testing::PrintToString(in));
        EXPECT_EQ(eng::Utf16ToUtf8(eng::Utf8ToUtf16(in)), out);
    }
    const std::pair<std::u16string, std::string> utf16Cases[] = {
        {u"\xD83D", r},                               // a lone high surrogate at the end
        {std::u16string(u"\xDC39") + u"a", r + "a"},  // a lone low surrogate
        {u"\xD83D\xD83D\xDC39", r + "🐹"},             // a high surrogate followed by a whole pair
    };
    for (const auto& [in, out] : utf16Cases) EXPECT_EQ(eng::Utf16ToUtf8(in), out);
}

}  // namespace
