// Desktop and phone: real threads.
#include <sched.h>

#include <algorithm>
#include <thread>

#include "engine/core/background.h"

namespace eng::background {

bool Threads() {
    return true;
}

int Cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    // Reached only if the affinity query fails; hardware_concurrency may return 0 when unknown,
    // hence the floor of 1.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Nothing can join a detached thread, so whatever `fn` refers to must outlive it.
void Run(std::function<void()> fn) {
    std::thread(std::move(fn)).detach();
}

}  // namespace eng::background
