/*
 * Translates between layer numbers and names through one process-wide table, created with its
 * built-in names on first use and changed by Define.
 */
#include "engine/core/layers.h"

#include <array>

#include "engine/core/log.h"

namespace eng {
namespace {
std::array<std::string, Layers::kCount>& Names() {
    static std::array<std::string, Layers::kCount> names = [] {
        std::array<std::string, Layers::kCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    auto& n = Names();
    // Unnamed slots are skipped, so an empty name gives -1 instead of the first free slot. If two
    // layers share a name, the lower number wins.
    for (int i = 0; i < kCount; ++i)
        if (!n[i].empty() && n[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Names()[layer];
}

void Layers::Define(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) {
        Log::Error("Layers: layer number out of range: " + std::to_string(layer));
        return;
    }
    Names()[layer] = std::move(name);
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names) {
        const int l = NameToLayer(n);
        // Unknown names add no bit. "Water" and "UI" give 16 | 32 = 48.
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

}  // namespace eng
