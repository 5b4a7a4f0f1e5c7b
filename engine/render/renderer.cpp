/*
 * Keeps one list of renderers for all worlds: Awake appends to it, and OnDestroy or the
 * destructor, whichever comes first, takes the renderer out.
 */
#include "engine/render/renderer.h"

#include <algorithm>

namespace eng {
namespace {
// Heap-held so it outlives any world torn down during static destruction.
std::vector<Renderer*>& Registry() {
    static auto* all = new std::vector<Renderer*>();
    return *all;
}
uint64_t g_nextSequence = 1;
}  // namespace

Renderer::~Renderer() {
    Unregister();
}

const std::vector<Renderer*>& Renderer::All() {
    return Registry();
}

void Renderer::Awake() {
    if (registered_) return;
    sequence_ = g_nextSequence++;
    Registry().push_back(this);
    registered_ = true;
}

void Renderer::OnDestroy() {
    Unregister();
}

void Renderer::Unregister() {
    if (!registered_) return;
    auto& r = Registry();
    // std::remove keeps the remaining order, so the list stays in creation order.
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    registered_ = false;
}

}  // namespace eng
