#pragma once
// View frustum planes taken from a view-projection matrix, for culling bounds.
#include <array>
#include <cstdint>

#include "engine/core/math.h"
#include "engine/render/mesh_data.h"

namespace nt {

struct Plane {
    Vec3 normal{0.0f, 1.0f, 0.0f}; // points into the frustum
    float distance = 0;            // dot(normal, p) + distance >= 0 inside
    float signed_distance(const Vec3& p) const { return glm::dot(normal, p) + distance; }
};

class Frustum {
public:
    Frustum() = default;
    // Planes of clip space -w <= x, y, z <= w (OpenGL depth range).
    explicit Frustum(const Mat4& view_projection);

    // False only when the box lies wholly outside one plane (may keep a few boxes near corners).
    bool intersects(const Bounds& b) const;
    enum class Side : std::uint8_t { Outside, Inside, Crossing };
    // Outside as intersects() judges it, Inside when the box is wholly inside every plane.
    Side classify(const Bounds& b) const;
    bool intersects_sphere(const Vec3& centre, float radius) const;
    bool contains(const Vec3& p) const;
    const std::array<Plane, 6>& planes() const { return planes_; }

private:
    std::array<Plane, 6> planes_{};
    // |normal| per axis, for a box's reach towards each plane (as the default planes').
    std::array<Vec3, 6> abs_normals_{Vec3(0, 1, 0), Vec3(0, 1, 0), Vec3(0, 1, 0), Vec3(0, 1, 0), Vec3(0, 1, 0), Vec3(0, 1, 0)};
};

} // namespace nt
