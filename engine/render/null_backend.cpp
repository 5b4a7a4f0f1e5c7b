/*
 * Tallies calls instead of drawing: BeginFrame zeroes the per-frame figures while the totals in
 * counters_ keep growing, so a frame's figures stay readable until the next one begins.
 */
#include "engine/render/null_backend.h"

#include "engine/core/log.h"
#include "engine/render/screen.h"

namespace eng {

void NullBackend::BeginFrame(const glm::vec4& color) {
    ++counters_.frames;
    counters_.lastClearColor = color;
    frameDrawCalls_ = 0;
    frameTriangles_ = 0;
}

void NullBackend::DrawTriangles(const std::shared_ptr<Texture>* texture, const SDL_Vertex*, int, const int*,
                                int indexCount) {
    // One or two indices still count as a draw call, with no triangle added; 8 indices add 2.
    if (indexCount <= 0) return;
    ++counters_.drawCalls;
    ++frameDrawCalls_;
    counters_.triangles += static_cast<uint64_t>(indexCount / 3);
    frameTriangles_ += static_cast<uint64_t>(indexCount / 3);
    // A pointer to an empty shared_ptr counts as untextured.
    if (texture && *texture) ++counters_.texturedCalls;
}

bool NullBackend::ReadPixels(uint8_t*) {
    if (!warnedReadPixels_) {
        Log::Warning("[Render] null backend: no pixels to read back (screenshots unavailable)");
        warnedReadPixels_ = true;
    }
    // The caller's buffer is left unwritten.
    return false;
}

glm::vec2 NullBackend::WindowToLogical(float x, float y) const {
    return LetterboxToLogical(x, y, kScreenWidth, kScreenHeight);
}

}  // namespace eng
