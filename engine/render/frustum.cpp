/*
 * Extracts six inward-facing planes from a view-projection matrix and tests boxes, spheres and
 * points against them. The constructor also stores the absolute normals that the two box tests
 * share.
 */
#include "engine/render/frustum.h"

#include <cmath>

namespace nt {

Frustum::Frustum(const Mat4& m) {
    // Gribb and Hartmann: each plane is row 3 plus or minus row i of the matrix.
    const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    const Vec4 raw[6] = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (int i = 0; i < 6; ++i) {
        const Vec3 n(raw[i]);
        const float len = glm::length(n);
        // Unit normals make distances comparable with radii and extents. A zero normal becomes a
        // plane that accepts everything, with distance 1.
        planes_[static_cast<std::size_t>(i)] = len > 0 ? Plane{n / len, raw[i].w / len} : Plane{Vec3(0.0f), 1.0f};
        abs_normals_[static_cast<std::size_t>(i)] = glm::abs(planes_[static_cast<std::size_t>(i)].normal);
    }
}

bool Frustum::intersects(const Bounds& b) const {
    if (b.empty()) return false;
    const Vec3 c = b.center();
    const Vec3 e = b.extents();
    for (std::size_t i = 0; i < planes_.size(); ++i) {
        const Vec3& a = abs_normals_[i];
        // Half the box's extent along the normal: normal (0.6, 0.8, 0) and extents (1, 2, 1) give
        // 2.2.
        const float r = a.x * e.x + a.y * e.y + a.z * e.z;
        if (planes_[i].signed_distance(c) < -r) return false;
    }
    return true;
}

Frustum::Side Frustum::classify(const Bounds& b) const {
    if (b.empty()) return Side::Outside;
    const Vec3 c = b.center();
    const Vec3 e = b.extents();
    bool inside = true;
    for (std::size_t i = 0; i < planes_.size(); ++i) {
        const Vec3& a = abs_normals_[i];
        const float r = a.x * e.x + a.y * e.y + a.z * e.z;
        const float d = planes_[i].signed_distance(c);
        if (d < -r) return Side::Outside;
        // The centre is nearer than the box's reach, so the box pokes through; later planes may
        // still rule it out.
        if (d < r) inside = false;
    }
    return inside ? Side::Inside : Side::Crossing;
}

// Conservative like the box test: a sphere near a corner can pass while outside.
bool Frustum::intersects_sphere(const Vec3& centre, float radius) const {
    for (const Plane& p : planes_)
        if (p.signed_distance(centre) < -radius) return false;
    return true;
}

bool Frustum::contains(const Vec3& point) const {
    // A point exactly on a plane counts as inside.
    for (const Plane& p : planes_)
        if (p.signed_distance(point) < 0) return false;
    return true;
}

} // namespace nt
