#pragma once
// A capsule collider: `height` is end to end (caps included) along `direction`, around `center`.
#include "engine/physics/collider.h"

namespace nt {

class CollisionCapsule : public Collider {
    NT_COMPONENT(CollisionCapsule)
public:
    float radius = 0.5f;
    float height = 2.0f;
    Axis direction = Axis::Y;
    void set_radius(float r);
    void set_height(float h);
    void set_direction(Axis a);
    void describe_shape(ShapeDef& def) const override;
};

} // namespace nt
