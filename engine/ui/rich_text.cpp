/*
 * Splits tagged text into coloured runs in one pass. A stack holds the colours of the open tags,
 * and runStart marks the text not yet emitted; a recognised tag flushes that text in the current
 * colour, while an unrecognised one is simply left inside it.
 */
#include "engine/ui/rich_text.h"

namespace eng {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void Append(std::vector<TextRun>& runs, std::string_view text, const glm::vec4& color) {
    if (text.empty()) return;
    if (!runs.empty() && runs.back().color == color) {
        runs.back().text.append(text);
    } else {
        runs.push_back({std::string(text), color});
    }
}

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

}  // namespace

bool ParseHexColor(std::string_view hex, glm::vec4& out) {
    if (hex.size() != 7 && hex.size() != 9) return false;
    if (hex[0] != '#') return false;
    float ch[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Each pair of digits fills one channel: E3 is 14 * 16 + 3 = 227, or about 0.89. With six
    // digits alpha keeps its 1.0.
    for (size_t i = 1, k = 0; i < hex.size(); i += 2, ++k) {
        const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        ch[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // Written only once all digits have parsed, so a failure leaves the caller's colour untouched.
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

std::vector<TextRun> ParseRichText(std::string_view s, const glm::vec4& baseColor) {
    std::vector<TextRun> runs;
    std::vector<glm::vec4> stack;
    size_t runStart = 0;
    size_t i = 0;
    auto current = [&]() -> const glm::vec4& { return stack.empty() ? baseColor : stack.back(); };
    while (i < s.size()) {
        if (s[i] != '<') {
            ++i;
            continue;
        }
        const std::string_view rest = s.substr(i);
        if (rest.starts_with(kOpen)) {
            const size_t end = rest.find('>');
            if (end != std::string_view::npos) {
                std::string_view value = rest.substr(kOpen.size(), end - kOpen.size());
                if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                    value = value.substr(1, value.size() - 2);
                glm::vec4 c;
                if (ParseHexColor(value, c)) {
                    // Flushed before the push, because the text ahead of the tag belongs to the
                    // outer colour.
                    Append(runs, s.substr(runStart, i - runStart), current());
                    stack.push_back(c);
                    // end counts from the '<': in "<color=#E3C421>" it is 14, so i moves on 15
                    // characters.
                    i += end + 1;
                    runStart = i;
                    continue;
                }
            }
        } else if (rest.starts_with(kClose) && !stack.empty()) {
            Append(runs, s.substr(runStart, i - runStart), current());
            stack.pop_back();
            i += kClose.size();
            runStart = i;
            continue;
        }
        ++i;  // not a tag we know: the '<' is text
    }
    Append(runs, s.substr(runStart), current());
    return runs;
}

}  // namespace eng
