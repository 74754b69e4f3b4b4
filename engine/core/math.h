#pragma once
// Vector types of the engine API. Angles at the API are degrees.
#define GLM_FORCE_DEFAULT_ALIGNED_GENTYPES_OFF
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace nt {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

constexpr Vec3 kUp{0, 1, 0};
constexpr Vec3 kForward{0, 0, 1};
constexpr Vec3 kRight{1, 0, 0};

// Rotation from Euler angles in degrees, applied Z, then X, then Y (yaw last).
Quat euler_degrees(const Vec3& degrees);
// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 to_euler_degrees(const Quat& q);
// Rotation that looks along `forward` with `up` as the up hint.
Quat look_rotation(const Vec3& forward, const Vec3& up = kUp);
// Angle in degrees between two directions.
float angle_degrees(const Vec3& a, const Vec3& b);
// Moves `current` towards `target` by at most `max_delta`.
float move_towards(float current, float target, float max_delta);
// Linear interpolation with t clamped to [0, 1].
float lerp_clamped(float a, float b, float t);
Vec3 lerp_clamped(const Vec3& a, const Vec3& b, float t);
// Signed shortest difference between two angles in degrees, in (-180, 180].
float delta_angle(float current, float target);

} // namespace nt
