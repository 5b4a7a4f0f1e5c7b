// Filling the marks of the start-up texts: a mark with a value is replaced wherever it stands; a mark
// without one takes its whole line with it, whichever line that is.
#include <gtest/gtest.h>

#include <string>

#include "publishing/replace_text.h"

namespace {

TEST(FillOrDropLines, ReplacesTheMarkOrDropsEveryLineThatHoldsIt) {
    struct Case {
        const char* name;
        const char* text;
        const char* value;
        const char* want;
    };
    const Case cases[] = {
        {"a value fills every mark", "QQ：@Q\n再问 @Q", "10086", "QQ：10086\n再问 10086"},
        {"a middle line goes with its break", "由我提供。\nQQ：@Q\n\n点击同意", "", "由我提供。\n\n点击同意"},
        {"the first line", "QQ：@Q\n点击同意", "", "点击同意"},
        {"the last line goes with the break before it", "由我提供。\nQQ：@Q", "", "由我提供。"},
        {"the only line", "QQ：@Q", "", ""},
        {"two lines that hold it", "a\n@Q 1\nb\n@Q 2\nc", "", "a\nb\nc"},
        {"two marks on one line", "a\n@Q 和 @Q\nb", "", "a\nb"},
        {"no mark", "a\nb\n", "", "a\nb\n"},
        {"an empty line before the mark stays", "a\n\n@Q", "", "a\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ORN::FillOrDropLines(c.text, "@Q", c.value), c.want);
    }
    EXPECT_EQ(ORN::FillOrDropLines("a\nb", "", ""), "a\nb") << "an empty mark changes nothing";
}

}  // namespace
