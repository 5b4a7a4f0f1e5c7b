#pragma once
// A list of listeners invoked together. Listeners added or removed while the list is being invoked
// take effect from the next invocation.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace eng {

using ListenerId = uint64_t;

template <class... Args>
class EventList {
public:
    using Fn = std::function<void(Args...)>;

    // Adds a listener; `owner` lets a subscriber remove all of its listeners at once.
    ListenerId AddListener(Fn fn, const void* owner = nullptr) {
        const ListenerId id = nextId_++;
        listeners_.push_back({id, owner, std::move(fn)});
        return id;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveListeners(const void* owner) {
        std::erase_if(listeners_, [owner](const Entry& e) { return e.owner == owner; });
    }
    void RemoveAllListeners() { listeners_.clear(); }

    bool empty() const { return listeners_.empty(); }
    size_t size() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        if (listeners_.empty()) return;
        // A copy, so listeners may subscribe, unsubscribe or destroy their owners while being called.
        const std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot) {
            if (e.fn) e.fn(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        const void* owner;
        Fn fn;
    };
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace eng
