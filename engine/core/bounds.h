#pragma once
// Axis-aligned boxes in world units, shared by physics, rendering and game code.
#include "engine/core/math.h"

namespace nt {

struct Bounds {
    Vec3 min{1e30f};  // a default box is empty
    Vec3 max{-1e30f};

    bool empty() const { return min.x > max.x; }
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    Vec3 size() const { return max - min; }
    void grow(const Vec3& p) { min = glm::min(min, p); max = glm::max(max, p); }
    void grow(const Bounds& b) {
        if (b.empty()) return;
        grow(b.min);
        grow(b.max);
    }
    bool contains(const Vec3& p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
    Vec3 closest_point(const Vec3& p) const { return glm::clamp(p, min, max); }
    // Distance from p to the box (0 inside).
    float distance(const Vec3& p) const { return glm::length(closest_point(p) - p); }
    bool intersects(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
};

} // namespace nt
