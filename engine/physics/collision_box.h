#pragma once
// A box collider: `size` is the full size in the object's space, around `center`.
#include "engine/physics/collider.h"

namespace nt {

class CollisionBox : public Collider {
    NT_COMPONENT(CollisionBox)
public:
    Vec3 size{1.0f};
    void set_size(const Vec3& s);
    void describe_shape(ShapeDef& def) const override;
};

} // namespace nt
