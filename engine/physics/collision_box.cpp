/*
 * Describes a box collider to the physics system; a new size is pushed through refresh_now.
 */
#include "engine/physics/collision_box.h"

#include "engine/core/describe.h"
#include "engine/physics/physics_system.h"

namespace nt {

NT_DESCRIBE(CollisionBox, Collider) { NT_FIELD(size); }

void CollisionBox::set_size(const Vec3& s) {
    size = s;
    refresh_now();
}

void CollisionBox::describe_shape(ShapeDef& def) const {
    def.type = ShapeType::Box;
    // A negative size still gives a box: (-2, 1, 1) becomes (1, 0.5, 0.5).
    def.half_extents = glm::abs(size) * 0.5f;
}

} // namespace nt
