/*
 * Describes a sphere collider by its radius, asking for a refresh when that changes.
 */
#include "engine/physics/collision_sphere.h"

#include "engine/core/describe.h"

namespace nt {

NT_DESCRIBE(CollisionSphere, Collider) { NT_FIELD(radius); }

void CollisionSphere::set_radius(float r) {
    radius = r;
    refresh_now();
}

void CollisionSphere::describe_shape(ShapeDef& def) const {
    def.type = ShapeType::Sphere;
    // The field keeps its sign; -2 is described as 2.
    def.radius = std::abs(radius);
}

} // namespace nt
