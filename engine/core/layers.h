#pragma once
// Layers by name (32 of them) and masks built from names.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr uint32_t kEverything = 0xffffffffu;

    // The layer's number, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    // Names a layer; game code defines its own layers at start-up ("Brick", ...).
    static void Define(int layer, std::string name);
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace eng
