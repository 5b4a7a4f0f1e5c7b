#pragma once
// WorldInstance<T>: the slot behind a stage singleton's Instance(). It answers the live component
// that claimed it in the current world, so a second world made while the game's lives (the offline
// stage that renders a recording) keeps singletons of its own and hands the game's back unchanged
// when it goes. Within one world the first claim wins until that component is destroyed.
#include <algorithm>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace capy {

template <class T>
class WorldInstance {
  public:
    // The claimant of the current world, or nullptr (also when no world exists).
    T* Get() const {
        if (!eng::World::HasCurrent()) return nullptr;
        return For(&eng::World::Current());
    }
    // The claimant of `world`, or nullptr.
    T* For(const eng::World* world) const {
        for (const Entry& e : entries_)
            if (e.owner && &e.owner->world() == world) return e.value;
        return nullptr;
    }
    // Makes `value` (whose lifetime is `owner`'s) the instance of owner's world. False when another
    // live one holds that world's slot.
    bool Claim(eng::Component* owner, T* value) {
        Prune();
        if (!owner || !value) return false;
        if (T* held = For(&owner->world())) return held == value;
        entries_.push_back({eng::Ref<eng::Component>(owner), value});
        return true;
    }
    // Gives up the slot `value` holds (nothing when it holds none).
    void Release(const T* value) {
        std::erase_if(entries_, [value](const Entry& e) { return !e.owner || e.value == value; });
    }

  private:
    struct Entry {
        eng::Ref<eng::Component> owner;
        T* value;
    };
    void Prune() {
        std::erase_if(entries_, [](const Entry& e) { return !e.owner; });
    }
    std::vector<Entry> entries_;
};

}  // namespace capy
