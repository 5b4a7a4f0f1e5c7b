#pragma once
// The shortest text that reads back as the same float ("2", "0.4", "3.25"); "?" for what cannot be
// written.
#include <string>

namespace eng {

std::string ShortestFloatText(float v);

}  // namespace eng
