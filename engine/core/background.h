#pragma once
// Work that may leave the calling thread. Natively it runs on a thread of its own; in a web page,
// which gets no worker threads unless it is served cross-origin isolated, it runs at once on the
// calling thread. Code that would start a thread asks here first, so a browser build never fails at
// run time for want of one.
#include <functional>

namespace eng::background {

// Whether work may run beside the main thread (false in a web page).
bool Threads();

// Cores this process may run on (its CPU affinity, so `taskset` counts); 1 in a web page.
int Cores();

// Runs `fn` on a thread of its own where there are threads, else now, before returning.
void Run(std::function<void()> fn);

}  // namespace eng::background
