// No room behind the hero: the placed camera keeps a sphere's clearance from every surface, and
// where a wall or a slope leaves less than a comfortable distance behind him it rises over him
// (as far as the space above allows) and looks down past him at the ground ahead, so a hero
// with his back to a wall is seen from above with the way out in view. Inside his body the
// camera hides him.
#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/hero/hero_camera.h"

namespace game {

namespace {

constexpr float kClearance = 0.3f;   // sphere kept round the camera; below the hero's own radius
constexpr float kRoomy = 2.2f;       // room behind him that needs no lift
constexpr float kCramped = 0.6f;     // room at which the lift is full
constexpr float kLiftHeight = 2.4f;  // how far above the pivot the camera rises at full lift
constexpr float kLiftBack = 1.2f;    // how far behind that it may stay
constexpr float kLookAhead = 2.5f;   // at full lift it looks at the ground this far ahead of him
constexpr float kLiftRise = 5;       // lift per second going up ...
constexpr float kLiftFall = 1.5f;    // ... and settling back
constexpr float kHideWithin = 0.9f;  // hero hidden while the camera is this near the pivot ...
constexpr float kShowBeyond = 1.1f;  // ... and shown again beyond this

} // namespace

void HeroCamera::make_room(nt::Vec3& position, nt::Quat& rotation) {
    nt::World& w = world();
    const float dt = w.clock().delta;
    const nt::Vec3 feet = transform().position();
    // The point the placement circles (heroHeight / 1.2 above his feet).
    const nt::Vec3 pivot = feet + nt::Vec3(0, heroHeight / 1.2f, 0);
    nt::CastFilter filter(static_cast<nt::LayerMask>(collisionLayers));
    filter.ignore_body = heroBody.get();
    auto room_along = [&](const nt::Vec3& from, const nt::Vec3& dir, float want) {
        nt::RaycastHit hit;
        if (want > 0 && nt::physics(w).sphere_cast(from, kClearance, dir, want, &hit, filter))
            return std::max(0.0f, hit.distance);
        return want;
    };

    const nt::Vec3 back = position - pivot;
    const float dist = glm::length(back);
    const nt::Vec3 dir = dist > 1e-4f ? back / dist : -(rotation * nt::kForward);
    const float room = room_along(pivot, dir, dist);

    const float roomy = std::min(kRoomy, std::max(desDist, kCramped + 0.1f));
    const float target = std::clamp((roomy - room) / (roomy - kCramped), 0.0f, 1.0f);
    lift_ = target > lift_ ? std::min(target, lift_ + kLiftRise * dt) : std::max(target, lift_ - kLiftFall * dt);

    if (lift_ <= 1e-3f) {
        position = pivot + dir * room;
    } else {
        const float s = lift_ * lift_ * (3 - 2 * lift_);
        const nt::Vec3 raised = pivot + nt::kUp * room_along(pivot, nt::kUp, kLiftHeight * s);
        const float want = dist + (std::max(dist, kLiftBack) - dist) * s;
        position = raised + dir * room_along(raised, dir, want);
        nt::Vec3 ahead = rotation * nt::kForward;
        ahead.y = 0;
        ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : nt::kForward;
        const nt::Vec3 look_at = pivot + (ahead * kLookAhead + nt::Vec3(0, -heroHeight / 1.2f, 0)) * s;
        // A sweep that starts against a surface may not see it: the straight way from the
        // pivot decides.
        const nt::Vec3 span = position - pivot;
        const float reach = glm::length(span);
        if (reach > 1e-4f) position = pivot + span / reach * room_along(pivot, span / reach, reach);
        const nt::Vec3 view = look_at - position;
        if (glm::length(view) > 1e-3f) rotation = nt::look_rotation(glm::normalize(view));
    }

    fit_near_plane(kClearance);
    const float near = glm::length(position - pivot);
    if (!hero_hidden_ && near < kHideWithin) show_hero(false);
    else if (hero_hidden_ && near > kShowBeyond) show_hero(true);
}

} // namespace game
