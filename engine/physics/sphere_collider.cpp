/*
 * Describes a sphere collider's shape; set_radius stores the new radius before refresh_now() runs.
 */
#include "engine/physics/sphere_collider.h"

#include "engine/core/describe.h"

namespace nt {

NT_DESCRIBE(SphereCollider, Collider) { b.field("radius", &SphereCollider::radius); }

void SphereCollider::set_radius(float r) {
    radius = r;
    refresh_now();
}

void SphereCollider::describe_shape(ShapeDef& def) const {
    def.type = ShapeType::Sphere;
    // A negative radius, -2 say, gives the same sphere as 2.
    def.radius = std::abs(radius);
}

} // namespace nt
