#pragma once
// WorldContext: the state subsystems share beyond one object (settings, the outcome of a run's
// one-off lookups, the subsystems' singletons), kept in the world instead of in static members.
// Each kind of state is one block, a default-constructed T made on first use. The world owns its
// context and drops every block when it goes (or on ResetContext), so a fresh world starts from the
// defaults and no test has to put statics back by hand.
#include <cstddef>
#include <memory>
#include <vector>

namespace eng {

class WorldContext {
  public:
    WorldContext() = default;
    ~WorldContext() { Clear(); }
    WorldContext(const WorldContext&) = delete;
    WorldContext& operator=(const WorldContext&) = delete;

    // The block of kind T, made on first use.
    template <class T>
    T& Get() {
        const size_t slot = SlotOf<T>();
        if (slot >= blocks_.size()) blocks_.resize(slot + 1);
        Block& b = blocks_[slot];
        if (!b.data) {
            b.data = Data(new T(), [](void* p) { delete static_cast<T*>(p); });
            order_.push_back(slot);
        }
        return *static_cast<T*>(b.data.get());
    }
    // True when the block of kind T has been made.
    template <class T>
    bool Has() const {
        const size_t slot = SlotOf<T>();
        return slot < blocks_.size() && blocks_[slot].data;
    }
    // Puts the block of kind T back to its defaults (a fresh T; references to the old one dangle).
    template <class T>
    void Reset() {
        if (!Has<T>()) return;
        Data old = std::move(blocks_[SlotOf<T>()].data);
        blocks_[SlotOf<T>()].data = Data(new T(), old.get_deleter());
    }
    // Drops every block, newest first (a block made while another is destroyed is dropped too).
    void Clear();

  private:
    using Data = std::unique_ptr<void, void (*)(void*)>;
    struct Block {
        Data data{nullptr, [](void*) {}};
    };
    // A small dense number per kind, the same in every world of the process.
    static size_t NextSlot();
    template <class T>
    static size_t SlotOf() {
        static const size_t slot = NextSlot();
        return slot;
    }

    std::vector<Block> blocks_;
    std::vector<size_t> order_;  // slots in the order their blocks were made
};

}  // namespace eng
