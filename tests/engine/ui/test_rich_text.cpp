/*
 * Checks that ParseRichText cuts a string into runs of text and colour, and that ParseHexColor
 * accepts only a # followed by six or eight hex digits. Both are driven by tables of inputs, with
 * malformed tags expected back as literal text in the base colour.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/rich_text.h"

namespace {

using eng::ParseHexColor;
using eng::ParseRichText;
using eng::TextRun;

// White on purpose: the merging case below needs #FFFFFF to equal the base colour.
const glm::vec4 kBase{1, 1, 1, 1};
// Colours are compared exactly, so the parser must arrive at the same floats as this division by
// 255.
glm::vec4 Rgb(int r, int g, int b, int a = 255) { return glm::vec4(r, g, b, a) / 255.0f; }

struct RichCase {
    const char* source;
    std::vector<TextRun> runs;
};

TEST(RichText, ColourTagsSplitTheTextIntoRuns) {
    // A closing tag returns to the enclosing colour, not to the base: in the nested case "d" is
    // green again after the blue "c".
    const RichCase cases[] = {
        {"plain", {{"plain", kBase}}},
        {"第<color=#E3C421>12</color>关", {{"第", kBase}, {"12", Rgb(0xE3, 0xC4, 0x21)}, {"关", kBase}}},
        {"<color=#ff000080>half red</color>", {{"half red", Rgb(255, 0, 0, 0x80)}}},
        {"a<color=#00FF00>b<color=#0000FF>c</color>d</color>e",
         {{"a", kBase}, {"b", Rgb(0, 255, 0)}, {"c", Rgb(0, 0, 255)}, {"d", Rgb(0, 255, 0)}, {"e", kBase}}},
        {"<color=\"#102030\">q</color>", {{"q", Rgb(0x10, 0x20, 0x30)}}},
        // Left open: the colour runs to the end.
        {"x<color=#112233>rest", {{"x", kBase}, {"rest", Rgb(0x11, 0x22, 0x33)}}},
        // Not well-formed: shown as written.
        {"<color=#12345>bad</color>", {{"<color=#12345>bad</color>", kBase}}},
        {"<color=red>x", {{"<color=red>x", kBase}}},
        {"a</color>b", {{"a</color>b", kBase}}},
        {"1 < 2 <b>", {{"1 < 2 <b>", kBase}}},
        {"<color=#E3C421", {{"<color=#E3C421", kBase}}},
        // Same colour on both sides of an empty tag pair merges; empty text gives no runs.
        {"a<color=#FFFFFF></color>b", {{"ab", kBase}}},
        {"", {}},
    };
    for (const RichCase& c : cases) {
        SCOPED_TRACE(c.source);
        const std::vector<TextRun> runs = ParseRichText(c.source, kBase);
        // Must stop the test on a mismatch, since the loop below indexes both vectors by one
        // count.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text);
            EXPECT_EQ(runs[i].color, c.runs[i].color);
        }
    }
}

TEST(RichText, HexColoursOfBothLengthsAndNothingElse) {
    glm::vec4 c{0.5f};
    EXPECT_TRUE(ParseHexColor("#E3c421", c));
    EXPECT_EQ(c, Rgb(0xE3, 0xC4, 0x21));
    EXPECT_TRUE(ParseHexColor("#00000000", c));
    // Alpha is zero too, which shows the last two digits are read.
    EXPECT_EQ(c, glm::vec4(0.0f));
    for (const char* bad : {"E3C421", "#E3C42", "#E3C4211", "#GGGGGG", "#", ""}) {
        SCOPED_TRACE(bad);
        // A refused string must leave the caller's colour untouched, hence a starting value that
        // none of the inputs spells.
        glm::vec4 keep{0.25f};
        EXPECT_FALSE(ParseHexColor(bad, keep));
        EXPECT_EQ(keep, glm::vec4(0.25f));
    }
}

}  // namespace
