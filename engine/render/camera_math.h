#pragma once
// Camera matrices. A camera looks along its own +Z (forward) with +Y up and +X to the right
// of the picture; view space follows the OpenGL convention (looking down -Z).
#include "engine/core/ray.h"
#include "engine/core/math.h"

namespace nt {

// Ray: engine/core/ray.h

struct CameraLens {
    float field_of_view = 60;     // vertical, degrees
    float near_clip = 0.3f;
    float far_clip = 1000;
    bool orthographic = false;
    float orthographic_size = 5;  // half the view height in world units
};

// World to view: the inverse of the camera's pose with Z turned round.
Mat4 view_matrix(const Vec3& position, const Quat& rotation);
Mat4 projection_matrix(const CameraLens& lens, float aspect);

// Viewport coordinates: x, y in [0, 1] from the bottom left; z is the depth along the camera's
// forward in world units (negative behind the camera).
Vec3 world_to_viewport(const Mat4& view, const Mat4& projection, const Vec3& world);
// A ray from the camera through a viewport point (x, y in [0, 1] from the bottom left).
Ray viewport_ray(const Mat4& view, const Mat4& projection, const Vec2& viewport);

// The eight corners of the view volume between two view distances, in world space.
void frustum_corners(const Mat4& view, const Mat4& projection, float near_dist, float far_dist,
                     const CameraLens& lens, Vec3 out[8]);

} // namespace nt
