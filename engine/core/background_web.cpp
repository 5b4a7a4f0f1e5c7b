// A web page: one thread, so work runs where it is asked for.
#include "engine/core/background.h"

namespace eng::background {

bool Threads() {
    return false;
}

int Cores() {
    return 1;
}

void Run(std::function<void()> fn) {
    if (fn) fn();
}

}  // namespace eng::background
