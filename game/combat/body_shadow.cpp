/*
 * Moves a shadow along with a body part that has left its usual place. on_start records the
 * shadow's rest pose and the part's position in the parent's space; after each animation step the
 * part's drift from there selects either that pose or a point on the ground below.
 */
#include "game/combat/body_shadow.h"

#include <cmath>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace game {

namespace {
constexpr float kCastFrom = 1.0f; // above the part
constexpr float kCastLength = 6.0f;
// Arrows and shurikens stuck in the body, and carried objects, are not ground.
constexpr int kNeverGround = (1 << 8) | (1 << 25);
} // namespace

NT_DESCRIBE(BodyShadow, nt::Component) {
    NT_FIELD(body);
    NT_FIELD(lift);
    NT_FIELD(awayFrom);
    NT_FIELD(passLayers);
    b.state("away", &BodyShadow::away_);
}

void BodyShadow::on_start() {
    rest_position_ = transform().local_position();
    rest_rotation_ = transform().local_rotation();
    nt::Transform* parent = transform().parent();
    nt::Object* part = body.get();
    rested_ = parent && part;
    if (rested_) rest_body_ = parent->inverse_transform_point(part->transform().position());
}

void BodyShadow::on_after_animation() {
    if (!rested_) return;
    nt::Object* part = body.get();
    nt::Transform* parent = transform().parent();
    if (!part || !parent) return;
    const nt::Vec3 at = part->transform().position();
    const nt::Vec3 local = parent->inverse_transform_point(at);
    // Height is ignored, so a straight jump does not count as leaving. Drifts of 0.3 and 0.4 make
    // 0.5.
    const bool away = glm::length(nt::Vec2(local.x - rest_body_.x, local.z - rest_body_.z)) > awayFrom;
    if (!away) {
        // The rest pose is restored once, on return.
        if (away_) {
            transform().set_local_position(rest_position_);
            transform().set_local_rotation(rest_rotation_);
            away_ = false;
        }
        return;
    }
    away_ = true;
    // Used when the ray hits nothing: the parent's own height.
    nt::Vec3 ground(at.x, parent->position().y, at.z);
    if (auto* phys = world().subsystem<nt::PhysicsSystem>()) {
        nt::CastFilter filter(static_cast<nt::LayerMask>(~(passLayers | kNeverGround)));
        nt::RaycastHit hit;
        // Starting above the part still finds ground it has sunk into; the ray ends 5 units below
        // it.
        if (phys->raycast(at + nt::Vec3(0, kCastFrom, 0), nt::Vec3(0, -1, 0), kCastLength, &hit, filter)) ground = hit.point;
    }
    // Flat on the ground, turned as the character is.
    const nt::Vec3 f = parent->forward();
    const float yaw = std::atan2(f.x, f.z);
    transform().set_position_and_rotation(ground + nt::Vec3(0, lift, 0), glm::angleAxis(yaw, nt::Vec3(0, 1, 0)));
}

} // namespace game
