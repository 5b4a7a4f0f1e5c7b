#pragma once
// Number formatting for the puzzle's log lines: floats in their shortest form ("2", "0.4").
#include <string>

#include "engine/core/float_text.h"

namespace capy {

inline std::string FormatFloat(float v) {
    return eng::ShortestFloatText(v);
}

}  // namespace capy
