/*
 * Projects an anchor point to the screen, clamps it there in pixels, and converts the result back
 * to a world position, rotation and scale for the menu. The scale makes one local unit equal one
 * pixel, so the button offsets and sizes set afterwards are plain pixel numbers. OnEnable gathers
 * the buttons before the first Place, because the row's width, and so the clamping, depends on
 * their count.
 */
#include "music/character_tip_menu.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "music/character_tip_button.h"

namespace capy {

namespace {

// Transform setters mark the physics body as moved; only write what really changed.
bool Differs(const glm::vec3& a, const glm::vec3& b) {
    // The tolerance grows with the length of b, since float rounding does too: near length 1000 a
    // gap up to 0.01 counts as unchanged.
    return glm::distance(a, b) > 1e-5f * std::max(1.0f, glm::length(b));
}

}  // namespace

void CharacterTipMenu::OnEnable() {
    buttons_.clear();
    for (CharacterTipButton* b : gameObject()->GetComponentsInChildren<CharacterTipButton>())
        buttons_.emplace_back(b);
    Place();
}

void CharacterTipMenu::Update() {
    Place();
}

glm::vec4 CharacterTipMenu::ScreenRect() const {
    const eng::Camera* cam = eng::Camera::main();
    if (!cam) return glm::vec4(0.0f);
    const glm::vec3 c = cam->WorldToScreenPoint(transform().position());
    const int n = static_cast<int>(buttons_.size());
    // Three buttons at the default sizes give 70 * 2 + 64 = 204 pixels.
    const float w = pitchPixels * static_cast<float>(std::max(n - 1, 0)) + buttonPixels;
    return {c.x - w * 0.5f, c.y - buttonPixels * 0.5f, w, buttonPixels};
}

void CharacterTipMenu::Place() {
    const eng::Camera* cam = eng::Camera::main();
    if (!cam) return;
    eng::Transform& t = transform();
    const eng::Transform* parent = t.parent();
    const glm::vec3 want = parent ? parent->TransformPoint(anchor) : anchor;
    glm::vec3 s = cam->WorldToScreenPoint(want);
    // A point at or before the near plane has no usable projection, so the menu keeps its last
    // placement; the negated test also catches NaN.
    if (!(s.z > cam->nearClipPlane)) return;

    const float n = static_cast<float>(buttons_.size());
    const float halfW = 0.5f * (pitchPixels * std::max(n - 1.0f, 0.0f) + buttonPixels);
    const float halfH = 0.5f * buttonPixels;
    const float width = static_cast<float>(cam->pixelWidth()),
                height = static_cast<float>(cam->pixelHeight());
    // The upper bound is raised to the lower one when the screen is narrower than the row, because
    // std::clamp needs ordered bounds. With a half width of 102, a 720 pixel screen allows centres
    // from 106 to 614.
    s.x = std::clamp(s.x, marginPixels + halfW, std::max(marginPixels + halfW, width - marginPixels - halfW));
    const float lo = std::max(minCentreY, marginPixels + halfH);
    s.y = std::clamp(s.y, lo, std::max(lo, std::min(maxCentreY, height - marginPixels - halfH)));

    const glm::vec3 at = cam->ScreenToWorldPoint(s);
    // One local unit of the menu is one screen pixel at its depth.
    const float perPixel = glm::distance(cam->ScreenToWorldPoint(s + glm::vec3(1.0f, 0.0f, 0.0f)), at);
    const glm::vec3 parentScale = parent ? parent->lossyScale() : glm::vec3(1.0f);
    // The parent's scale is divided out so that it does not resize the menu; the floor avoids
    // dividing by zero.
    const glm::vec3 scale = perPixel / glm::max(glm::abs(parentScale), glm::vec3(1e-6f));
    if (Differs(t.position(), at)) t.SetPosition(at);
    const glm::quat facing = cam->transform().rotation();
    // A quaternion and its negation are the same rotation, hence the absolute value of the dot
    // product.
    if (std::abs(glm::dot(t.rotation(), facing)) < 1.0f - 1e-6f) t.SetRotation(facing);
    if (Differs(t.localScale(), scale)) t.SetLocalScale(scale);

    for (size_t i = 0; i < buttons_.size(); ++i) {
        CharacterTipButton* button = buttons_[i].get();
        if (!button) continue;
        eng::Transform& bt = button->transform();
        // Offsets are centred on zero: three buttons stand at -70, 0 and 70. A vanished button
        // still keeps its slot, as n counts it.
        const glm::vec3 local{(static_cast<float>(i) - (n - 1.0f) * 0.5f) * pitchPixels, 0.0f, 0.0f};
        if (Differs(bt.localPosition(), local)) bt.SetLocalPosition(local);
        const eng::SpriteRenderer* art = button->GetComponent<eng::SpriteRenderer>();
        const float pixels = art && art->sprite && art->sprite->w > 0
                                 ? static_cast<float>(art->sprite->w) / art->sprite->pixelsPerUnit
                                 : 1.0f;
        // Both axes use the width's factor, which keeps the picture's proportions: 128 pixels at
        // 100 per unit is 1.28 units, so the scale is 64 / 1.28 = 50.
        const glm::vec3 size(buttonPixels / pixels, buttonPixels / pixels, 1.0f);
        if (Differs(bt.localScale(), size)) bt.SetLocalScale(size);
    }
}

}  // namespace capy
