#pragma once
// NullBackend: draws nothing and counts what it is given; for tests and headless runs.
//
// Implemented: frame, draw-call, triangle and vertex counts; WindowToLogical (a 720 x 1280 window).
// Missing: pixels. ReadPixels (and so screenshots) warns once and answers false.
// Made with counting off (headless --no-render), it asks for no frames at all: the render system
// then neither paints the interface nor projects the scene.
#include <cstdint>

#include "engine/render/render_backend.h"

namespace eng {

class NullBackend : public RenderBackend {
  public:
    struct Counters {
        uint64_t frames = 0;  // BeginFrame calls
        uint64_t presents = 0;
        uint64_t drawCalls = 0;  // DrawTriangles calls, all frames
        uint64_t triangles = 0;
        uint64_t texturedCalls = 0;  // calls with a texture
        glm::vec4 lastClearColor{0.0f};
    };

    // `counting` false: no frames are prepared for it (wantsFrames), so nothing is counted either.
    explicit NullBackend(bool counting = true) : counting_(counting) {}

    const char* name() const override { return "null"; }
    bool wantsFrames() const override { return counting_; }
    bool drawsPixels() const override { return false; }
    void BeginFrame(const glm::vec4& color) override;
    void DrawTriangles(const std::shared_ptr<Texture>* texture, const SDL_Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override;
    void Present() override { ++counters_.presents; }
    bool ReadPixels(uint8_t* rgba) override;
    glm::vec2 WindowToLogical(float x, float y) const override;

    const Counters& counters() const { return counters_; }
    // Draw calls and triangles of the last frame only.
    uint64_t frameDrawCalls() const { return frameDrawCalls_; }
    uint64_t frameTriangles() const { return frameTriangles_; }

  private:
    Counters counters_;
    uint64_t frameDrawCalls_ = 0;
    uint64_t frameTriangles_ = 0;
    bool warnedReadPixels_ = false;
    bool counting_ = true;
};

}  // namespace eng
