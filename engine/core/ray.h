#pragma once
// A half line: casts, screen picking, camera rays.
#include "engine/core/math.h"

namespace nt {

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f}; // unit length
    Vec3 point(float distance) const { return origin + direction * distance; }
};

} // namespace nt
