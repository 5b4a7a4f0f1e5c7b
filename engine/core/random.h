#pragma once
// The one seedable random source of the game. Same seed, same sequence, on every machine.
#include <cstdint>
#include <random>
#include <string>

#include <glm/vec3.hpp>

namespace eng {

class RandomSource {
public:
    explicit RandomSource(uint32_t seed = 5489u) : gen_(seed) {}
    void Seed(uint32_t seed) { gen_.seed(seed); }

    // Uniform in [lo, hi] (both ends included).
    float Range(float lo, float hi);
    // Uniform in [lo, hi); answers lo when hi <= lo.
    int Range(int lo, int hi);
    // Uniform in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }
    // A point inside the ball of radius 1.
    glm::vec3 InsideUnitSphere();
    // A version-4 UUID, 36 characters, lower case: xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx.
    std::string Uuid();
    uint32_t NextU32() { return static_cast<uint32_t>(gen_()); }

private:
    std::mt19937 gen_;
};

// A version-4 UUID from a generator of its own, seeded once from the system's entropy: ids differ
// between installs even when the game's source has the same seed, and drawing one leaves the game's
// sequence alone. Safe from any thread.
std::string EntropyUuid();

// Static access to the current world's source, as game code uses it.
class Random {
public:
    static float Range(float lo, float hi);
    static int Range(int lo, int hi);
    static float value();
    static glm::vec3 insideUnitSphere();
    static std::string Uuid();
    static void InitState(uint32_t seed);
    static RandomSource& source();
};

}  // namespace eng
