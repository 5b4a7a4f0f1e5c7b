#pragma once
// The level lab's chart: the difficulty curve as a PNG, drawn in software with SDL (SDL_ttf for the
// labels, SDL_image to write it). Per level, left to right: the win rate of each mode played (lines,
// 0-100 % on the left axis), the median time used of each mode (bars, 0-600 s on the right axis,
// with the 300 s and 450 s lines where the victory reward drops from 800 to 600 and 400 tickets),
// and under the axis the level's number, tile count and type count.
#include <string>
#include <vector>

#include "tooling/level_lab.h"

namespace capy {

inline constexpr int kLabChartWidth = 1600;
inline constexpr int kLabChartHeight = 900;

// Writes the chart of `results` over `levels` for `modes` ("free", "videos") to `path`; false
// (logged) when it could not be drawn or written.
bool WriteLabChart(const std::string& path, const std::vector<LabLevel>& levels,
                   const std::vector<LabResult>& results, const std::vector<std::string>& modes);

}  // namespace capy
