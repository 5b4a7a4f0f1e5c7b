#pragma once
// The logical screen every part of the game draws to and reads pointers in: 720 x 1280 portrait.
// Scene and pointer coordinates have the origin bottom-left with y up; only the interface draw list
// (and SDL itself) use top-left with y down.
#include <glm/vec2.hpp>

namespace eng {

inline constexpr int kScreenWidth = 720;
inline constexpr int kScreenHeight = 1280;

// Maps a point of a window of `windowW` x `windowH` pixels, in which the logical screen is
// letterboxed (scaled to fit, centred), to logical screen points (origin bottom-left, y up).
// Points on the black bars map outside 0..720 x 0..1280; callers decide whether to ignore them.
inline glm::vec2 LetterboxToLogical(float x, float y, int windowW, int windowH) {
    if (windowW <= 0 || windowH <= 0) return {x, static_cast<float>(kScreenHeight) - y};
    const float sx = static_cast<float>(windowW) / kScreenWidth;
    const float sy = static_cast<float>(windowH) / kScreenHeight;
    const float scale = sx < sy ? sx : sy;
    const float offX = (static_cast<float>(windowW) - kScreenWidth * scale) * 0.5f;
    const float offY = (static_cast<float>(windowH) - kScreenHeight * scale) * 0.5f;
    const float lx = (x - offX) / scale;
    const float lyDown = (y - offY) / scale;
    return {lx, static_cast<float>(kScreenHeight) - lyDown};
}

}  // namespace eng
