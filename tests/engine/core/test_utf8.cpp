// Cutting UTF-8 to a byte budget: whole characters only, whatever the text holds.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/utf8.h"

namespace {

TEST(Utf8Prefix, KeepsWholeCharactersWithinTheBudget) {
    struct Case {
        const char* name;
        std::string text;
        size_t maxBytes;
        std::string expected;
    };
    const std::string emoji = "\xF0\x9F\x90\xB9";  // 4 bytes
    const Case cases[] = {
        {"short enough", "abc", 3, "abc"},
        {"ascii", "abcdef", 4, "abcd"},
        {"at a CJK boundary", "水豚工作室", 6, "水豚"},
        {"inside a CJK character", "水豚工作室", 7, "水豚"},
        {"one byte before the next CJK boundary", "水豚工作室", 8, "水豚"},
        {"inside an emoji", "a" + emoji + "b", 4, "a"},
        {"just after an emoji", "a" + emoji + "b", 5, "a" + emoji},
        {"budget of zero", "水", 0, ""},
        {"budget inside the first character", "水", 2, ""},
        // Stray continuation bytes are backed over at most three at a time, so the cut stays near the
        // budget instead of walking back through the whole text.
        {"malformed", std::string(10, '\x80'), 6, std::string(3, '\x80')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(eng::Utf8Prefix(c.text, c.maxBytes), c.expected);
    }
}

}  // namespace
