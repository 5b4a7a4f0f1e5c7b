// The browser build's libc++ has no floating-point std::to_chars: the fewest significant digits
// that read back as the same float.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/float_text.h"

namespace eng {

std::string ShortestFloatText(float v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char buf[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

}  // namespace eng
