#pragma once
// Colour tags in interface texts: "第<color=#E3C421>3</color>关" draws the 3 in #E3C421.
// Tags nest; #RRGGBB and #RRGGBBAA are understood; anything that is not a well-formed tag stays
// literal text, and a tag left open colours the rest of the text.
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace eng {

struct TextRun {
    std::string text;  // UTF-8, may contain '\n'
    glm::vec4 color;   // RGBA 0..1
};

// Splits `source` into runs of one colour each (untagged text takes `baseColor`); empty runs are
// dropped and neighbours of the same colour merged.
std::vector<TextRun> ParseRichText(std::string_view source, const glm::vec4& baseColor);
// "#RRGGBB" or "#RRGGBBAA" (hex digits of either case) into RGBA 0..1; false leaves `out` alone.
bool ParseHexColor(std::string_view hex, glm::vec4& out);

}  // namespace eng
