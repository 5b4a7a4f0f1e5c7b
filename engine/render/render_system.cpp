/*
 * Turns the world and the interface into triangle lists and hands them to a RenderBackend.
 * PrepareFrame fills faceVertices_, faces_ and keys_ through CollectScene and the Emit methods,
 * sorts the keys and lets BuildBatches turn them into index runs. Submit only reads those buffers,
 * which is why Screenshot can call it again for the same frame. The buffers refer to one another
 * by index and pointer, so they are rebuilt together and must stay untouched between PrepareFrame
 * and Submit. Painters may add or remove painters while they run; the lists are settled after the
 * walk.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/box_renderer.h"
#include "engine/render/null_backend.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"

namespace eng {
namespace {

// Clamps before the cast, since converting an out-of-range float to an integer is undefined. The
// added 0.5 rounds to nearest: 0.5 gives 128, and 1.0 gives 255.5, cut to 255.
Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

SDL_Color ToColor(const glm::vec4& c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// Box corners: bit 0 = +x, bit 1 = +y, bit 2 = +z. Each face lists its corners bottom-left,
// bottom-right, top-right, top-left as seen from outside, so a visible face winds counter-clockwise
// on the y-up screen. Faces in the order +x, -x, +y, -y, +z, -z (BoxRenderer::kFaceShade).
constexpr int kBoxFaces[6][4] = {{1, 5, 7, 3}, {4, 0, 2, 6}, {2, 3, 7, 6},
                                 {1, 0, 4, 5}, {5, 4, 6, 7}, {0, 1, 3, 2}};
constexpr int kTopFace = 2;
constexpr int kBottomFace = 3;

// The sprite's rectangle as texture coordinates: u0/v0 its top-left, u1/v1 its bottom-right.
bool SpriteUv(const Sprite& s, float& u0, float& v0, float& u1, float& v1) {
    // On false the outputs keep the caller's values. The size check also keeps the divisions below
    // from dividing by zero.
    if (!s.texture || s.texture->width() <= 0 || s.texture->height() <= 0) return false;
    const float tw = static_cast<float>(s.texture->width());
    const float th = static_cast<float>(s.texture->height());
    // A 32-pixel-wide sprite at x = 64 in a 256-pixel-wide texture gets u0 = 0.25 and u1 = 0.375.
    u0 = s.x / tw;
    v0 = s.y / th;
    u1 = (s.x + s.w) / tw;
    v1 = (s.y + s.h) / th;
    return true;
}

// A negative scale on an odd number of axes turns the shape inside out and reverses the winding of
// its faces. (-1, 1, 1) is mirrored; (-1, -1, 1) is only a half turn, and its product is positive.
bool Mirrored(const Transform& t) {
    const glm::vec3 s = t.lossyScale();
    return s.x * s.y * s.z < 0.0f;
}

}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {
    // backend_ is never null after this, so the other methods use it without checking.
    if (!backend_) {
        Log::Warning("[Render] no backend given; using the null backend");
        backend_ = std::make_unique<NullBackend>();
    }
    UpdateDecodeAhead();
}

RenderSystem::~RenderSystem() {
    // Switched off only if this system switched it on, because the setting belongs to Texture and
    // not to this object.
    if (decodeAhead_) Texture::SetDecodeAhead(false);
}

// Calls Texture only when the wish changes, so replacing one pixel-drawing backend by another
// leaves the setting alone. Must run after every change of backend_.
void RenderSystem::UpdateDecodeAhead() {
    const bool want = backend_->drawsPixels();
    if (want != decodeAhead_) Texture::SetDecodeAhead(want);
    decodeAhead_ = want;
}

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullBackend>();
    UpdateDecodeAhead();
}

int RenderSystem::AddUiPainter(std::function<void(UiDrawList&)> painter) {
    // 0 is the id of "no painter": it is returned for an empty function and marks removed entries,
    // so real ids start at 1.
    if (!painter) return 0;
    const int id = nextPainterId_++;
    // Growing the list while a painter of it runs would move the running function.
    (painting_ ? paintersAdded_ : painters_).push_back({id, std::move(painter)});
    return id;
}

// Removal during the walk only marks the entry with id 0, and PrepareFrame erases it afterwards;
// otherwise it is erased at once. Both lists are searched because a painter added during this walk
// may be removed before it ever ran.
void RenderSystem::RemoveUiPainter(int id) {
    for (auto* list : {&painters_, &paintersAdded_}) {
        for (Painter& p : *list) {
            if (p.id != id) continue;
            p.id = 0;
            // A painter may remove itself, so its function must not be destroyed while it could be
            // running.
            if (!painting_) p.fn = nullptr;
            paintersDirty_ = true;
        }
    }
    if (!painting_) {
        std::erase_if(painters_, [](const Painter& p) { return p.id == 0; });
        std::erase_if(paintersAdded_, [](const Painter& p) { return p.id == 0; });
        paintersDirty_ = false;
    }
}

void RenderSystem::Draw() {
    if (!backend_->wantsFrames()) {
        // Nothing would be shown or counted: no painting, projecting or sorting at all.
        ++stats_.frames;
        return;
    }
    PrepareFrame();
    Submit();
    backend_->Present();
    ++stats_.frames;
}

void RenderSystem::PrepareFrame() {
    ui_.Clear();
    painting_ = true;
    // Walks by index and checks the id at each step, so a painter removed by an earlier one in the
    // same walk is no longer called.
    for (size_t i = 0; i < painters_.size(); ++i) {
        if (painters_[i].id != 0 && painters_[i].fn) painters_[i].fn(ui_);
    }
    painting_ = false;
    // Marked entries go first, so a painter that was added and removed within one walk never joins
    // painters_. Those that do join run from the next frame on, after the existing ones.
    if (paintersDirty_) {
        std::erase_if(painters_, [](const Painter& p) { return p.id == 0; });
        std::erase_if(paintersAdded_, [](const Painter& p) { return p.id == 0; });
        paintersDirty_ = false;
    }
    if (!paintersAdded_.empty()) {
        for (Painter& p : paintersAdded_) painters_.push_back(std::move(p));
        paintersAdded_.clear();
    }

    faceVertices_.clear();
    faces_.clear();
    keys_.clear();
    stats_.facesCulled = 0;
    Camera* camera = Camera::main();
    hasCamera_ = camera != nullptr;
    if (camera) {
        clearColor_ = camera->backgroundColor;
        CollectScene(*camera);
    } else {
        clearColor_ = {0.0f, 0.0f, 0.0f, 1.0f};
        if (!warnedNoCamera_) {
            Log::Warning("[Render] no enabled camera; only the interface is drawn");
            warnedNoCamera_ = true;
        }
    }
    // std::sort is not stable, but SortKey falls back to the face index, so no two keys are equal
    // and the order does not flicker between frames.
    std::sort(keys_.begin(), keys_.end());
    BuildBatches();
    ConvertUi();
    stats_.facesDrawn = static_cast<int>(keys_.size());
    // Counts six indices per quad, so 12 indices are 2 quads.
    stats_.uiQuads = static_cast<int>(ui_.indices.size() / 6);
    prepared_ = true;
}

void RenderSystem::CollectScene(const Camera& camera) {
    const CameraProjection proj = camera.projection();
    const World* world = &World::Current();
    for (Renderer* r : Renderer::All()) {
        // The registry spans all worlds and also holds disabled renderers, so both are filtered
        // here. What passes is visited in registration order, which gives the face indices their
        // meaning as the last tie-break.
        if (!r->IsAlive() || &r->world() != world || !r->isActiveAndEnabled()) continue;
        if (r->kind() == Renderer::Kind::Box)
            EmitBox(static_cast<const BoxRenderer&>(*r), proj);
        else
            EmitSprite(static_cast<const SpriteRenderer&>(*r), proj);
    }
}

// Projects the eight corners once and builds the six faces from them by table lookup. Corners
// behind the camera are projected too; EmitQuad rejects their faces by camera-space depth before
// it uses the screen positions.
void RenderSystem::EmitBox(const BoxRenderer& box, const CameraProjection& proj) {
    const Transform& t = box.transform();
    const glm::mat4 toCamera = proj.worldToCamera * t.localToWorldMatrix();
    const glm::vec3 half = box.size * 0.5f;
    glm::vec3 cam[8], screen[8];
    for (int i = 0; i < 8; ++i) {
        // For a box of size (2, 1, 4), corner 5 has bits 0 and 2 set and lands at (1, -0.5, 2).
        const glm::vec3 local{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                              (i & 4) ? half.z : -half.z};
        cam[i] = glm::vec3(toCamera * glm::vec4(local, 1.0f));
        screen[i] = proj.CameraToScreen(cam[i]);
    }
    const bool mirrored = Mirrored(t);

    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    const std::shared_ptr<Texture>* topTexture = nullptr;
    // Without a usable sprite the texture stays null and the top is drawn in plain topColor.
    if (box.topSprite && SpriteUv(*box.topSprite, u0, v0, u1, v1)) topTexture = &box.topSprite->texture;
    // Corners start at the bottom-left while v grows downwards, so the first two take v1, the
    // lower edge of the sprite.
    const glm::vec2 topUv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    const glm::vec2 flatUv[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    float bu0 = 0, bv0 = 0, bu1 = 1, bv1 = 1;
    const std::shared_ptr<Texture>* bottomTexture = nullptr;
    if (box.bottomSprite && SpriteUv(*box.bottomSprite, bu0, bv0, bu1, bv1))
        bottomTexture = &box.bottomSprite->texture;
    const glm::vec2 bottomUv[4] = {{bu0, bv1}, {bu1, bv1}, {bu1, bv0}, {bu0, bv0}};

    for (int f = 0; f < 6; ++f) {
        glm::vec3 fs[4], fc[4];
        for (int k = 0; k < 4; ++k) {
            fs[k] = screen[kBoxFaces[f][k]];
            fc[k] = cam[kBoxFaces[f][k]];
        }
        SDL_Color color;
        const glm::vec2* uv = flatUv;
        const std::shared_ptr<Texture>* texture = nullptr;
        if (f == kTopFace) {
            color = ToColor(box.topColor);
            uv = topUv;
            texture = topTexture;
        } else if (f == kBottomFace && bottomTexture) {
            color = ToColor(box.bottomColor);
            uv = bottomUv;
            texture = bottomTexture;
        } else {
            // Reached by the four sides, and by the bottom face when it has no usable sprite;
            // bottomColor then has no effect. The shade scales only the colour, leaving alpha as
            // set.
            const float shade = BoxRenderer::kFaceShade[f];
            color = ToColor({glm::vec3(box.sideColor) * shade, box.sideColor.a});
        }
        EmitQuad(fs, fc, uv, color, texture, box.sortingOrder, true, mirrored, proj);
    }
}

// Builds the sprite's rectangle in local space around its pivot, then projects it. It passes cull
// = false, so a sprite shows from behind as well.
void RenderSystem::EmitSprite(const SpriteRenderer& sr, const CameraProjection& proj) {
    if (!sr.sprite) return;
    const Sprite& s = *sr.sprite;
    float u0, v0, u1, v1;
    if (s.w <= 0 || s.h <= 0 || !SpriteUv(s, u0, v0, u1, v1)) return;
    const float ppu = s.pixelsPerUnit > 0.0f ? s.pixelsPerUnit : 100.0f;
    // A 200 x 100 pixel sprite at 100 pixels per unit is 2 x 1 units; with pivot (0.5, 0.5) its
    // lower-left corner is (-1, -0.5).
    const float w = s.w / ppu, h = s.h / ppu;
    const float x0 = -s.pivot.x * w, y0 = -s.pivot.y * h;
    const glm::vec3 local[4] = {{x0, y0, 0}, {x0 + w, y0, 0}, {x0 + w, y0 + h, 0}, {x0, y0 + h, 0}};
    // Flipping swaps texture coordinates only. The rectangle stays where it is, so an off-centre
    // pivot is not mirrored.
    if (sr.flipX) std::swap(u0, u1);
    if (sr.flipY) std::swap(v0, v1);
    const glm::vec2 uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};

    const glm::mat4 toCamera = proj.worldToCamera * sr.transform().localToWorldMatrix();
    glm::vec3 cam[4], screen[4];
    for (int k = 0; k < 4; ++k) {
        cam[k] = glm::vec3(toCamera * glm::vec4(local[k], 1.0f));
        screen[k] = proj.CameraToScreen(cam[k]);
    }
    EmitQuad(screen, cam, uv, ToColor(sr.color), &s.texture, sr.sortingOrder, false, false, proj);
}

void RenderSystem::EmitQuad(const glm::vec3 screen[4], const glm::vec3 cam[4], const glm::vec2 uv[4],
                            SDL_Color color, const std::shared_ptr<Texture>* texture, int order, bool cull,
                            bool mirrored, const CameraProjection& proj) {
    // Fully transparent quads leave here without counting as culled.
    if (color.a == 0) return;
    // Without clipping, a face reaching behind the near plane would project inside out.
    bool beyondFar = true;
    for (int k = 0; k < 4; ++k) {
        // One corner nearer than the near plane drops the whole quad, while the far test needs all
        // four corners beyond it. A large floor reaching past the far plane is therefore still
        // drawn.
        if (cam[k].z < proj.nearClip) {
            ++stats_.facesCulled;
            return;
        }
        if (cam[k].z <= proj.farClip) beyondFar = false;
    }
    if (beyondFar) {
        ++stats_.facesCulled;
        return;
    }
    if (cull) {
        // Shoelace sum, twice the signed area: positive for counter-clockwise corners with y up.
        // The square (0,0), (1,0), (1,1), (0,1) gives 2, and the reverse order -2. Faces seen
        // exactly edge-on give 0 and are dropped too.
        float area = 0.0f;
        for (int k = 0; k < 4; ++k) {
            const glm::vec3& a = screen[k];
            const glm::vec3& b = screen[(k + 1) & 3];
            area += a.x * b.y - b.x * a.y;
        }
        if (mirrored) area = -area;
        if (area <= 0.0f) {
            ++stats_.facesCulled;
            return;
        }
    }

    // One depth per quad, taken at its centre. The squared distance orders like the distance
    // itself, so no square root is needed.
    const glm::vec3 centre = (cam[0] + cam[1] + cam[2] + cam[3]) * 0.25f;
    // Perspective sorts by distance from the eye, orthographic by depth along the view.
    const float depth = proj.orthographic ? centre.z : glm::dot(centre, centre);

    // An upright rectangle on screen is stored from its top-left corner, so its two triangles meet
    // on the top-left to bottom-right diagonal: SDL's software renderer then copies it as a
    // rectangle, which is faster and keeps the 32-bit arithmetic of its triangle path from
    // overflowing on pictures as large as the screen.
    const bool upright = std::abs(screen[0].x - screen[3].x) < 0.5f && std::abs(screen[1].x - screen[2].x) < 0.5f &&
                         std::abs(screen[0].y - screen[1].y) < 0.5f && std::abs(screen[2].y - screen[3].y) < 0.5f;
    // BuildBatches joins vertices 0-1-2 and 0-2-3, so the first stored vertex sets the diagonal.
    // Starting at 3 stores TL, BL, BR, TR and splits from top-left to bottom-right; starting at 0
    // splits from bottom-left to top-right.
    const int start = upright ? 3 : 0;
    // Snapped to one exact rectangle, so the backends see it as one.
    glm::vec3 snapped[4];
    if (upright) {
        const float left = (screen[0].x + screen[3].x) * 0.5f, right = (screen[1].x + screen[2].x) * 0.5f;
        const float bottom = (screen[0].y + screen[1].y) * 0.5f, top = (screen[2].y + screen[3].y) * 0.5f;
        snapped[0] = {left, bottom, screen[0].z};
        snapped[1] = {right, bottom, screen[1].z};
        snapped[2] = {right, top, screen[2].z};
        snapped[3] = {left, top, screen[3].z};
        // The snapped corners keep the order of the originals, so uv[k] still belongs to
        // screen[k].
        screen = snapped;
    }
    const uint32_t first = static_cast<uint32_t>(faceVertices_.size());
    for (int n = 0; n < 4; ++n) {
        const int k = (start + n) & 3;
        SDL_Vertex v;
        // SDL counts y downwards: a corner at y = 1280, the top edge, is stored as 0.
        v.position = {screen[k].x, static_cast<float>(kScreenHeight) - screen[k].y};
        v.color = color;
        v.tex_coord = {uv[k].x, uv[k].y};
        faceVertices_.push_back(v);
    }
    const uint32_t index = static_cast<uint32_t>(faces_.size());
    // The face holds its own reference to the texture, so the picture outlives a renderer
    // destroyed before the frame is submitted again by Screenshot.
    faces_.push_back({(texture && *texture) ? *texture : nullptr, first});
    keys_.push_back({order, depth, index});
}

// Joins only neighbours in the sorted order, because moving a face to an earlier batch would break
// the painter's order. Faces with textures A, A, B, A become three batches of 12, 6 and 6 indices.
void RenderSystem::BuildBatches() {
    sceneIndices_.clear();
    batches_.clear();
    for (const SortKey& key : keys_) {
        const Face& f = faces_[key.face];
        const uint32_t at = static_cast<uint32_t>(sceneIndices_.size());
        for (int i : {0, 1, 2, 0, 2, 3}) sceneIndices_.push_back(static_cast<int>(f.firstVertex) + i);
        // The batch points at the shared_ptr inside faces_, so faces_ must not grow once batches
        // exist. Flat faces compare as null and batch together.
        if (batches_.empty() || batches_.back().texture->get() != f.texture.get())
            batches_.push_back({&f.texture, at, 0});
        batches_.back().indexCount += 6;
    }
}

// The interface is already y-down, so positions are copied without a flip. Vertices keep their
// order, which lets Submit use ui_.indices directly.
void RenderSystem::ConvertUi() {
    uiVertices_.clear();
    for (const UiVertex& v : ui_.vertices) {
        SDL_Vertex s;
        s.position = {v.position.x, v.position.y};
        s.color = ToColor(v.color);
        s.tex_coord = {v.uv.x, v.uv.y};
        uiVertices_.push_back(s);
    }
}

// Does not present, so that Screenshot can read the result. The scene goes first and the interface
// over it, in list order.
void RenderSystem::Submit() {
    backend_->BeginFrame(clearColor_);
    int calls = 0;
    const int sceneVerts = static_cast<int>(faceVertices_.size());
    for (const Batch& b : batches_) {
        backend_->DrawTriangles(b.texture, faceVertices_.data(), sceneVerts,
                                sceneIndices_.data() + b.firstIndex, static_cast<int>(b.indexCount));
        ++calls;
    }
    const int uiVerts = static_cast<int>(uiVertices_.size());
    for (const UiDrawCommand& c : ui_.commands) {
        if (c.indexCount == 0) continue;
        backend_->DrawTriangles(&c.texture, uiVertices_.data(), uiVerts, ui_.indices.data() + c.firstIndex,
                                static_cast<int>(c.indexCount));
        ++calls;
    }
    stats_.drawCalls = calls;
}

bool RenderSystem::Screenshot(const std::string& pngPath) {
    // True only before the first prepared frame, including when the backend has wanted none so
    // far. Otherwise the painters are not run again.
    if (!prepared_) PrepareFrame();
    // Drawn again without presenting: after a present the back buffer's contents are undefined.
    Submit();
    screenshotPixels_.resize(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4);
    if (!backend_->ReadPixels(screenshotPixels_.data())) {
        Log::Warning("[Render] screenshot not written (the " + std::string(backend_->name()) +
                     " backend cannot read pixels): " + pngPath);
        return false;
    }
    // The surface borrows screenshotPixels_ without copying, so the vector must keep its size
    // until the surface is freed. Freeing the surface leaves the pixels alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        screenshotPixels_.data(), kScreenWidth, kScreenHeight, 32, kScreenWidth * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error(std::string("[Render] screenshot failed: ") + SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(surface, pngPath.c_str()) == 0;
    if (!ok) Log::Error("[Render] screenshot could not be written to " + pngPath + ": " + IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace eng
