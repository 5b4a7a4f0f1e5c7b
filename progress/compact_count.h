#pragma once
// CompactCount: a counter of the lobby's top bar in as few characters as its label holds. Below
// 10 000 the number is written out; from there on in 万 (10^4) and, from 10^8, in 亿, with one
// decimal while fewer than three digits lead ("1.2万", "12.3万", "100万", "1亿", "21.4亿").
// Always rounded down, so the counter never shows more than the player holds.
#include <string>

namespace capy {

std::string CompactCount(int n);

}  // namespace capy
