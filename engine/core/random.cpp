#include "engine/core/random.h"

namespace nt {

int Random::range(int lo, int hi) {
    if (hi < lo) std::swap(lo, hi);
    return std::uniform_int_distribution<int>(lo, hi)(engine_);
}

float Random::range(float lo, float hi) {
    if (hi < lo) std::swap(lo, hi);
    // 24 random bits over [0, 2^24] inclusive, so both ends can occur.
    const auto bits = std::uniform_int_distribution<std::uint32_t>(0, 1u << 24)(engine_);
    return lo + (hi - lo) * (static_cast<float>(bits) / static_cast<float>(1u << 24));
}

} // namespace nt
