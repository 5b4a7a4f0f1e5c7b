#pragma once
// Screen-space drawing of the interface: widgets append textured, tinted quads in drawing order
// (later quads cover earlier ones); the render backend draws the list over the 3D scene, then
// clears it for the next frame. Coordinates are logical pixels of the 720 x 1280 portrait screen,
// origin top-left, y down.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/texture.h"

namespace eng {

struct UiVertex {
    glm::vec2 position;  // logical pixels
    glm::vec4 color;     // RGBA 0..1, multiplied with the texture
    glm::vec2 uv;        // 0..1 of the texture
};

struct UiDrawCommand {
    std::shared_ptr<Texture> texture;  // nullptr: flat colour
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class UiDrawList {
public:
    // A quad with corners in order top-left, top-right, bottom-right, bottom-left; `uvMin`/`uvMax`
    // are the texture's top-left and bottom-right. Consecutive quads of one texture share a command.
    void AddQuad(const glm::vec2 corners[4], glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& color,
                 const std::shared_ptr<Texture>& texture) {
        const uint32_t base = static_cast<uint32_t>(vertices.size());
        vertices.push_back({corners[0], color, {uvMin.x, uvMin.y}});
        vertices.push_back({corners[1], color, {uvMax.x, uvMin.y}});
        vertices.push_back({corners[2], color, {uvMax.x, uvMax.y}});
        vertices.push_back({corners[3], color, {uvMin.x, uvMax.y}});
        if (commands.empty() || commands.back().texture != texture)
            commands.push_back({texture, static_cast<uint32_t>(indices.size()), 0});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(static_cast<int>(base + i));
        commands.back().indexCount += 6;
    }
    // An axis-aligned rectangle (top-left x, y, width, height).
    void AddRect(float x, float y, float w, float h, const glm::vec4& color,
                 const std::shared_ptr<Texture>& texture = nullptr, glm::vec2 uvMin = {0, 0},
                 glm::vec2 uvMax = {1, 1}) {
        const glm::vec2 c[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
        AddQuad(c, uvMin, uvMax, color, texture);
    }
    // Keeps the capacity, so steady frames do not allocate.
    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    bool empty() const { return commands.empty(); }

    std::vector<UiVertex> vertices;
    std::vector<int> indices;
    std::vector<UiDrawCommand> commands;
};

}  // namespace eng
