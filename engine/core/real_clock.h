#pragma once
// The desktop loop's clock: seconds of wall time between frames. Only the app uses it.
#include <chrono>

namespace eng {

class RealClock {
public:
    RealClock() : last_(std::chrono::steady_clock::now()) {}
    // Seconds since the previous call (or construction).
    float Lap() {
        const auto now = std::chrono::steady_clock::now();
        const float dt = std::chrono::duration<float>(now - last_).count();
        last_ = now;
        return dt;
    }

private:
    std::chrono::steady_clock::time_point last_;
};

}  // namespace eng
