#pragma once
// Sprite: a rectangle of a texture with a pivot, as loaded from "path" (PNG) or cut from an atlas.
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/render/texture.h"

namespace eng {

struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    // The sprite's rectangle in texture pixels, x/y from the top-left corner.
    int x = 0, y = 0, w = 0, h = 0;
    glm::vec2 pivot{0.5f, 0.5f};  // 0..1 of the rectangle, (0,0) bottom-left
    float pixelsPerUnit = 100.0f;  // world size = pixels / pixelsPerUnit

    // The whole texture as one sprite.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> t, std::string name = {}) {
        if (!t) return nullptr;
        auto s = std::make_shared<Sprite>();
        s->name = name.empty() ? t->name() : std::move(name);
        s->w = t->width();
        s->h = t->height();
        s->texture = std::move(t);
        return s;
    }
};

}  // namespace eng
