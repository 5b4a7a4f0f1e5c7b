#pragma once
// RenderSystem: draws the world at step 7 of the frame. In order: the interface painters fill the
// UiDrawList; every enabled sprite and box renderer is projected with Camera::main(); the faces are
// culled (back faces, faces crossing the near plane or beyond the far plane) and sorted in painter's
// order (sortingOrder, then far to near, then creation order); runs of faces that share a texture
// go to the backend as one call; the interface list is drawn on top; the frame is presented.
// Steady frames allocate nothing: every buffer keeps its capacity.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL_render.h>

#include "engine/core/engine_system.h"
#include "engine/render/camera.h"
#include "engine/render/render_backend.h"
#include "engine/render/ui_draw_list.h"

namespace eng {

class BoxRenderer;
class SpriteRenderer;

struct RenderStats {
    uint64_t frames = 0;  // frames drawn
    int facesDrawn = 0;   // scene faces submitted last frame
    int facesCulled = 0;  // back faces and clipped faces skipped last frame
    int drawCalls = 0;    // backend draw calls last frame, scene and interface
    int uiQuads = 0;      // interface quads last frame
};

class RenderSystem : public EngineSystem {
  public:
    explicit RenderSystem(std::unique_ptr<RenderBackend> backend);
    ~RenderSystem() override;

    void Draw() override;

    // Registers a function that appends the interface to the list each frame, in registration
    // order (later painters draw on top). Returns an id for RemoveUiPainter.
    int AddUiPainter(std::function<void(UiDrawList&)> painter);
    void RemoveUiPainter(int id);

    // Writes the last drawn frame (the current state if none was drawn) as a 720 x 1280 PNG.
    // False, with a log line, when the backend has no pixels or the file cannot be written.
    bool Screenshot(const std::string& pngPath);

    // Window pixels to logical screen points (origin bottom-left, y up), for pointer input.
    glm::vec2 WindowToLogical(float x, float y) const { return backend_->WindowToLogical(x, y); }

    RenderBackend& backend() { return *backend_; }
    // Draws through another backend from now on (nullptr: the null backend); the frame prepared
    // last is kept, so a Screenshot right after shows the same frame through the new one.
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    const RenderStats& stats() const { return stats_; }
    // Faces drawn last frame.
    int facesDrawn() const { return stats_.facesDrawn; }
    const UiDrawList& uiDrawList() const { return ui_; }

  private:
    struct Face {
        std::shared_ptr<Texture> texture;  // nullptr: flat colour
        uint32_t firstVertex = 0;          // four vertices in faceVertices_
    };
    struct SortKey {
        int order;
        float depth;  // larger is farther
        uint32_t face;
        bool operator<(const SortKey& o) const {
            if (order != o.order) return order < o.order;
            if (depth != o.depth) return depth > o.depth;
            return face < o.face;
        }
    };
    struct Batch {
        const std::shared_ptr<Texture>* texture;
        uint32_t firstIndex;
        uint32_t indexCount;
    };
    struct Painter {
        int id;
        std::function<void(UiDrawList&)> fn;
    };

    void PrepareFrame();
    void CollectScene(const Camera& camera);
    void EmitBox(const BoxRenderer& box, const CameraProjection& proj);
    void EmitSprite(const SpriteRenderer& sprite, const CameraProjection& proj);
    // Adds one quad (screen corners BL, BR, TR, TL in y-up pixels, camera-space corners for the
    // depth and clipping); `cull` drops it when it faces away.
    void EmitQuad(const glm::vec3 screen[4], const glm::vec3 cam[4], const glm::vec2 uv[4], SDL_Color color,
                  const std::shared_ptr<Texture>* texture, int order, bool cull, bool mirrored,
                  const CameraProjection& proj);
    void BuildBatches();
    void ConvertUi();
    void Submit();

    std::unique_ptr<RenderBackend> backend_;
    RenderStats stats_;
    UiDrawList ui_;
    std::vector<Painter> painters_;
    std::vector<Painter> paintersAdded_;  // added while painting; joined after the walk
    bool painting_ = false;
    bool paintersDirty_ = false;
    int nextPainterId_ = 1;

    glm::vec4 clearColor_{0.0f, 0.0f, 0.0f, 1.0f};
    bool hasCamera_ = false;
    bool warnedNoCamera_ = false;
    bool prepared_ = false;
    bool decodeAhead_ = false;  // this system asked Texture to decode pictures ahead of drawing
    void UpdateDecodeAhead();
    std::vector<SDL_Vertex> faceVertices_;
    std::vector<Face> faces_;
    std::vector<SortKey> keys_;
    std::vector<int> sceneIndices_;
    std::vector<Batch> batches_;
    std::vector<SDL_Vertex> uiVertices_;
    std::vector<uint8_t> screenshotPixels_;
};

}  // namespace eng
