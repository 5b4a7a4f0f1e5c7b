#include "publishing/ad_limit_answer.h"

#include <charconv>
#include <cstdint>

namespace ORN::ADFrame {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// A whole decimal integer with an optional sign and blanks around it; nullopt otherwise (and on
// overflow).
std::optional<int64_t> ParseIndex(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// The digit right after the first `marker` in `item`.
std::optional<int> DigitAfter(std::string_view item, std::string_view marker) {
    const size_t at = item.find(marker);
    if (at == std::string_view::npos || at + marker.size() >= item.size()) return std::nullopt;
    const char c = item[at + marker.size()];
    if (c < '0' || c > '9') return std::nullopt;
    return c - '0';
}

}  // namespace

AdLimitAnswer ParseAdLimitAnswer(std::string_view answer) {
    // The first piece holds the items, the second (if any) the index; later pieces are ignored.
    const size_t amp = answer.find('&');
    const std::string_view items = answer.substr(0, amp);
    int64_t index = 0;
    if (amp != std::string_view::npos) {
        std::string_view second = answer.substr(amp + 1);
        second = second.substr(0, second.find('&'));
        index = ParseIndex(second).value_or(0);
    }
    if (index < 0) return {};
    // Walk to item `index` without building the list.
    size_t start = 0;
    for (int64_t i = 0; i < index; ++i) {
        const size_t hash = items.find('#', start);
        if (hash == std::string_view::npos) return {};  // outside the list
        start = hash + 1;
    }
    const size_t stop = items.find('#', start);
    const std::string_view item =
        items.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start);
    return {DigitAfter(item, "GG"), DigitAfter(item, "GD")};
}

}  // namespace ORN::ADFrame
