/*
 * Gives the physics system a capsule built from radius, height and axis. Each setter stores its
 * field first and then refreshes, so the refresh sees the new value.
 */
#include "engine/physics/capsule_collider.h"

#include "engine/core/describe.h"

namespace nt {

NT_DESCRIBE(CapsuleCollider, Collider) {
    b.field("radius", &CapsuleCollider::radius);
    b.field("height", &CapsuleCollider::height);
    b.enumeration("direction", &CapsuleCollider::direction, {"X", "Y", "Z"});
}

void CapsuleCollider::set_radius(float r) {
    radius = r;
    refresh_now();
}

void CapsuleCollider::set_height(float h) {
    height = h;
    refresh_now();
}

void CapsuleCollider::set_direction(Axis a) {
    direction = a;
    refresh_now();
}

void CapsuleCollider::describe_shape(ShapeDef& def) const {
    def.type = ShapeType::Capsule;
    // Only the shape gets the magnitude; the field keeps its sign.
    def.radius = std::abs(radius);
    def.height = std::abs(height);
    def.axis = direction;
}

} // namespace nt
