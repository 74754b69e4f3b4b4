/*
 * Gives the physics system a box built from the size field; the setter applies a new size at once.
 */
#include "engine/physics/box_collider.h"

#include "engine/core/describe.h"
#include "engine/physics/physics_system.h"

namespace nt {

NT_DESCRIBE(BoxCollider, Collider) { b.field("size", &BoxCollider::size); }

void BoxCollider::set_size(const Vec3& s) {
    size = s;
    refresh_now();
}

void BoxCollider::describe_shape(ShapeDef& def) const {
    def.type = ShapeType::Box;
    // A negative size counts by its magnitude: (2, -4, 6) gives (1, 2, 3).
    def.half_extents = glm::abs(size) * 0.5f;
}

} // namespace nt
