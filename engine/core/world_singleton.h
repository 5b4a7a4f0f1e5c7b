#pragma once
// WorldSingleton<T>: the one pattern behind every subsystem class's Instance(). The slot lives in the
// world's context, so each world has its own: a second world made while the game's lives (the
// offline stage that renders a recording) keeps singletons of its own and hands the game's back
// unchanged when it goes, and a fresh world starts with none. Within one world the first claim wins
// until that component is destroyed.
//
//   MusicGameManager* MusicGameManager::Instance() { return eng::WorldSingleton<MusicGameManager>::Get(); }
//   void MusicGameManager::Awake() { if (!eng::WorldSingleton<MusicGameManager>::Claim(this, this)) ...; }
//   void MusicGameManager::OnDestroy() { eng::WorldSingleton<MusicGameManager>::Release(this, this); }
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace eng {

template <class T>
class WorldSingleton {
  public:
    // The instance of the current world, or nullptr (also when no world exists).
    static T* Get() { return World::HasCurrent() ? For(World::Current()) : nullptr; }
    // The instance of `world`, or nullptr.
    static T* For(World& world) { return world.context().Get<Slot>().get(); }
    // Makes `value` (whose lifetime is `owner`'s) the instance of owner's world. False when another
    // live one holds that world's slot.
    static bool Claim(Component* owner, T* value) {
        if (!owner || !value || !owner->IsAlive()) return false;
        Slot& s = owner->world().context().Get<Slot>();
        if (T* held = s.get()) return held == value;
        s.owner = owner;
        s.value = value;
        return true;
    }
    // Gives up the slot of owner's world if `value` holds it.
    static void Release(Component* owner, const T* value) {
        if (!owner) return;
        Slot& s = owner->world().context().Get<Slot>();
        if (s.value == value) s = Slot{};
    }

  private:
    struct Slot {
        Ref<Component> owner;
        T* value = nullptr;
        T* get() const { return owner ? value : nullptr; }
    };
};

}  // namespace eng
