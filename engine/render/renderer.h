#pragma once
// Renderer: what the render system draws in the scene. Sprite and box renderers derive from it;
// each registers itself at creation so the render system finds them without searching the world.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace eng {

class Renderer : public Component {
  public:
    enum class Kind { Sprite, Box };

    ~Renderer() override;

    // Drawn before (lower) or after (higher) other renderers regardless of depth; equal orders are
    // sorted far to near.
    int sortingOrder = 0;
    // Stored for game code that sets them; nothing in this engine draws shadows.
    bool castShadows = true;
    bool receiveShadows = true;

    Kind kind() const { return kind_; }
    // Creation sequence: the last tie-break of the draw order, so equal faces draw stably.
    uint64_t sequence() const { return sequence_; }

    void Awake() override;
    void OnDestroy() override;

    // Every renderer created and not yet freed, in creation order (all worlds).
    static const std::vector<Renderer*>& All();

  protected:
    explicit Renderer(Kind kind) : kind_(kind) {}

  private:
    void Unregister();
    Kind kind_;
    uint64_t sequence_ = 0;
    bool registered_ = false;
};

}  // namespace eng
