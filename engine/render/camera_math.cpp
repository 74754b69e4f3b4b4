/*
 * Builds view and projection matrices and uses them both ways, from world points to the viewport
 * and from viewport points back to rays. Lens values are clamped before a projection is built,
 * since viewport_ray inverts it and frustum_corners divides by its terms. The two matrices passed
 * in must belong to the same camera.
 */
#include "engine/render/camera_math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace nt {

Mat4 view_matrix(const Vec3& position, const Quat& rotation) {
    // The conjugate is the inverse only for a unit quaternion, so normalise first.
    const Quat inv = glm::conjugate(glm::normalize(rotation));
    Mat4 m = glm::mat4_cast(inv);
    m = glm::translate(m, -position);
    // Turn the camera's +Z into view space -Z.
    const Mat4 flip = glm::scale(Mat4(1.0f), Vec3(1, 1, -1));
    return flip * m;
}

Mat4 projection_matrix(const CameraLens& lens, float aspect) {
    aspect = aspect > 1e-4f ? aspect : 1.0f;
    const float near_clip = std::max(lens.near_clip, 1e-3f);
    const float far_clip = std::max(lens.far_clip, near_clip + 1e-3f);
    if (lens.orthographic) {
        const float h = std::max(lens.orthographic_size, 1e-4f);
        return glm::ortho(-h * aspect, h * aspect, -h, h, near_clip, far_clip);
    }
    const float fov = std::clamp(lens.field_of_view, 1e-2f, 179.0f);
    return glm::perspective(glm::radians(fov), aspect, near_clip, far_clip);
}

Vec3 world_to_viewport(const Mat4& view, const Mat4& projection, const Vec3& world) {
    const Vec4 v = view * Vec4(world, 1.0f);
    const Vec4 c = projection * v;
    // A point level with the camera has w near 0 in perspective.
    const float w = std::fabs(c.w) > 1e-8f ? c.w : 1e-8f;
    return {c.x / w * 0.5f + 0.5f, c.y / w * 0.5f + 0.5f, -v.z};
}

Ray viewport_ray(const Mat4& view, const Mat4& projection, const Vec2& viewport) {
    const Mat4 inv = glm::inverse(projection * view);
    const Vec2 ndc = viewport * 2.0f - 1.0f;
    // Unprojects two clip points, at depth -1 and 1, and aims from the first to the second; the
    // ray starts there, not at the camera's position.
    Vec4 a = inv * Vec4(ndc, -1.0f, 1.0f);
    Vec4 b = inv * Vec4(ndc, 1.0f, 1.0f);
    a /= a.w;
    b /= b.w;
    Ray r;
    r.origin = Vec3(a);
    r.direction = glm::normalize(Vec3(b - a));
    return r;
}

void frustum_corners(const Mat4& view, const Mat4& projection, float near_dist, float far_dist,
                     const CameraLens& lens, Vec3 out[8]) {
    const Mat4 inv_view = glm::inverse(view);
    // Half sizes at unit distance (perspective) or constant (orthographic).
    const float sy = projection[1][1], sx = projection[0][0];
    const float dists[2] = {near_dist, far_dist};
    for (int k = 0; k < 2; ++k) {
        const float d = dists[k];
        // With a 60 degree field sy is 1.732, so at distance 10 hy is 5.77; orthographic with size
        // 5 has sy 0.2 and hy 5 at any distance.
        const float hy = lens.orthographic ? 1.0f / sy : d / sy;
        const float hx = lens.orthographic ? 1.0f / sx : d / sx;
        const Vec3 corners[4] = {{-hx, -hy, -d}, {hx, -hy, -d}, {hx, hy, -d}, {-hx, hy, -d}};
        for (int i = 0; i < 4; ++i) out[k * 4 + i] = Vec3(inv_view * Vec4(corners[i], 1.0f));
    }
}

} // namespace nt
