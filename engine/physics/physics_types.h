#pragma once
// Plain data of the physics API: layer masks, force modes, materials, bounds, rays, cast hits
// and contacts. Nothing here depends on the physics library underneath.
#include "engine/core/ray.h"
#include "engine/core/bounds.h"
#include <cstdint>
#include <span>

#include "engine/core/math.h"

namespace nt {

class Collider;
class RigidBody;
class Object;

// --- layers ---

// One bit per object layer (0-31).
using LayerMask = std::uint32_t;
constexpr int kLayerCount = 32;
constexpr LayerMask kAllLayers = 0xffffffffu;
constexpr LayerMask layer_bit(int layer) {
    return layer >= 0 && layer < kLayerCount ? (LayerMask{1} << layer) : LayerMask{0};
}
constexpr bool mask_has(LayerMask mask, int layer) { return (mask & layer_bit(layer)) != 0; }

// --- forces ---

enum class ForceMode : std::uint8_t {
    Force,          // newtons, spread over the next step (mass matters)
    Impulse,        // newton-seconds, applied at once (mass matters)
    VelocityChange, // units per second, applied at once (mass ignored)
    Acceleration,   // units per second squared over the next step (mass ignored)
};

// Whether a cast or overlap query reports trigger colliders.
enum class TriggerHits : std::uint8_t { Ignore, Report };

enum class Axis : std::uint8_t { X, Y, Z };

// How two materials' values mix at a contact (the stronger rule of the two wins:
// Maximum > Multiply > Minimum > Average).
enum class Combine : std::uint8_t { Average, Minimum, Multiply, Maximum };

struct PhysicsMaterial {
    float dynamic_friction = 0.6f;
    float static_friction = 0.6f; // kept for scene data; the solver uses one coefficient
    float bounciness = 0.0f;
    Combine friction_combine = Combine::Average;
    Combine bounce_combine = Combine::Average;
};

// Combined coefficient of two materials at one contact.
float combine_values(float a, Combine ca, float b, Combine cb);

// --- geometry ---

// Bounds: engine/core/bounds.h

// Ray: engine/core/ray.h

// What a screen ray needs of a camera, as plain data (no renderer types).
struct CameraView {
    Mat4 view_projection{1.0f}; // projection * view, OpenGL clip space (depth -1..1)
    Vec4 viewport{0, 0, 1, 1};  // x, y, width, height in window pixels, origin top left
};

// A ray from a point in window pixels (origin top left) through the camera into the scene,
// starting on the near plane.
Ray screen_point_to_ray(const CameraView& camera, Vec2 screen_point);

// One ray of a batch: from `origin` along `direction` (need not be unit length) for
// `max_distance`.
struct RayQuery {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};
    float max_distance = 1.0f;
};

// --- query results ---

// The nearest (or one of all) hits of a cast.
struct RaycastHit {
    Vec3 point{0.0f};    // where the ray (or the swept shape) touches the collider
    Vec3 normal{0.0f};   // surface normal there, facing the caster
    float distance = 0;  // along the cast direction, from the origin
    Collider* collider = nullptr;
    RigidBody* body = nullptr; // the collider's body, null for a static collider
    Object* object = nullptr;  // the collider's object
};

// --- contacts ---

struct ContactPoint {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};     // points from the other collider towards this one
    float separation = 0;  // negative while the two overlap
};

// A solid contact as the receiving side sees it (on_collision_enter).
struct Collision {
    Collider* collider = nullptr;       // the other collider
    RigidBody* body = nullptr;          // the other body, null when static
    Object* object = nullptr;           // the other collider's object
    Collider* this_collider = nullptr;  // the receiver's own collider in this contact
    Vec3 relative_velocity{0.0f};       // velocity of the other minus the receiver's, at first contact
    // The summed impact: the speed at which the two met (length of relative_velocity).
    float impact = 0;
    Vec3 impulse{0.0f};                 // total impulse the solver applied to the receiver
    std::span<const ContactPoint> contacts;
};

} // namespace nt
