#pragma once
// Random numbers seeded by --seed.
#include <cstdint>
#include <random>

namespace nt {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
    void seed(std::uint64_t s) { engine_.seed(s); }
    // Integer from the inclusive range [lo, hi] ("0..23" gives 0 to 23).
    int range(int lo, int hi);
    // Float from the closed range [lo, hi].
    float range(float lo, float hi);
    float unit() { return range(0.0f, 1.0f); }

private:
    std::mt19937_64 engine_;
};

} // namespace nt
