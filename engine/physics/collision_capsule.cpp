/*
 * Describes a capsule collider by radius, end-to-end height and axis; the setters store the raw
 * value and then ask for a refresh.
 */
#include "engine/physics/collision_capsule.h"

#include "engine/core/describe.h"

namespace nt {

NT_DESCRIBE(CollisionCapsule, Collider) {
    NT_FIELD(radius);
    NT_FIELD(height);
    NT_ENUM(direction, {"X", "Y", "Z"});
}

void CollisionCapsule::set_radius(float r) {
    radius = r;
    refresh_now();
}

void CollisionCapsule::set_height(float h) {
    height = h;
    refresh_now();
}

void CollisionCapsule::set_direction(Axis a) {
    direction = a;
    refresh_now();
}

void CollisionCapsule::describe_shape(ShapeDef& def) const {
    def.type = ShapeType::Capsule;
    // The sign is dropped only here, so the fields keep what was set: -0.5 yields 0.5.
    def.radius = std::abs(radius);
    def.height = std::abs(height);
    def.axis = direction;
}

} // namespace nt
