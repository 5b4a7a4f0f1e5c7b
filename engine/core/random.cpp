#include "engine/core/random.h"

#include "engine/core/world.h"

namespace eng {

float RandomSource::Range(float lo, float hi) {
    // 24 random bits map exactly onto floats in [0, 1], both ends reachable.
    const float u = static_cast<float>(gen_() >> 8) / static_cast<float>((1u << 24) - 1);
    return lo + (hi - lo) * u;
}

int RandomSource::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // Multiply-shift keeps the bias below 2^-32 without a rejection loop.
    const uint64_t r = (static_cast<uint64_t>(gen_()) * span) >> 32;
    return static_cast<int>(lo + static_cast<int64_t>(r));
}

glm::vec3 RandomSource::InsideUnitSphere() {
    for (;;) {
        glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

namespace {

// The UUID text of 128 bits drawn 32 at a time from `next`.
template <class Next>
std::string FormatUuidV4(Next&& next) {
    uint8_t b[16];
    for (int i = 0; i < 16; i += 4) {
        const auto r = static_cast<uint32_t>(next());
        b[i] = r & 0xff;
        b[i + 1] = (r >> 8) & 0xff;
        b[i + 2] = (r >> 16) & 0xff;
        b[i + 3] = (r >> 24) & 0xff;
    }
    b[6] = (b[6] & 0x0f) | 0x40;  // version 4
    b[8] = (b[8] & 0x3f) | 0x80;  // RFC 4122 variant
    static const char* hex = "0123456789abcdef";
    std::string s;
    s.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) s.push_back('-');
        s.push_back(hex[b[i] >> 4]);
        s.push_back(hex[b[i] & 0xf]);
    }
    return s;
}

}  // namespace

std::string RandomSource::Uuid() {
    return FormatUuidV4([this] { return gen_(); });
}

std::string EntropyUuid() {
    // One generator per thread, seeded with 256 bits of the system's entropy.
    thread_local std::mt19937_64 gen = [] {
        std::random_device device;
        std::seed_seq seq{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seq);
    }();
    return FormatUuidV4([] { return gen() >> 32; });
}

RandomSource& Random::source() { return World::Current().random(); }
float Random::Range(float lo, float hi) { return source().Range(lo, hi); }
int Random::Range(int lo, int hi) { return source().Range(lo, hi); }
float Random::value() { return source().Value(); }
glm::vec3 Random::insideUnitSphere() { return source().InsideUnitSphere(); }
std::string Random::Uuid() { return source().Uuid(); }
void Random::InitState(uint32_t seed) { source().Seed(seed); }

}  // namespace eng
