#include "progress/compact_count.h"

#include <cstdint>

namespace capy {
namespace {

std::string Compact(int64_t n) {
    if (n < 10'000) return std::to_string(n);
    const bool yi = n >= 100'000'000;
    const int64_t unit = yi ? 100'000'000 : 10'000;
    const int64_t whole = n / unit;
    const int64_t tenth = n % unit / (unit / 10);
    std::string s = std::to_string(whole);
    // A decimal only while it fits and says something: "1.2万", but "100万" and "1万".
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + a temporary.
    if (whole < 100 && tenth != 0) s.append(1, '.').append(std::to_string(tenth));
    return s.append(yi ? "亿" : "万");
}

}  // namespace

std::string CompactCount(int n) {
    // Counters are never negative; a damaged one is shown as it is, and as short.
    const int64_t wide = n;
    if (wide >= 0) return Compact(wide);
    std::string s(1, '-');
    return s.append(Compact(-wide));
}

}  // namespace capy
