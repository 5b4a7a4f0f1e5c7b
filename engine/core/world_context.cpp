#include "engine/core/world_context.h"

#include <atomic>

namespace eng {

size_t WorldContext::NextSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

void WorldContext::Clear() {
    // A block's destructor may reach for another block (an event list's listener, a Ref's owner),
    // which then is made anew: keep going until nothing is left.
    while (!order_.empty()) {
        const size_t slot = order_.back();
        order_.pop_back();
        Data gone = std::move(blocks_[slot].data);
        gone.reset();
    }
    blocks_.clear();
}

}  // namespace eng
