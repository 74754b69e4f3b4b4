#pragma once
// A sphere collider around `center`; the radius grows with the largest axis of the object's scale.
#include "engine/physics/collider.h"

namespace nt {

class CollisionSphere : public Collider {
    NT_COMPONENT(CollisionSphere)
public:
    float radius = 0.5f;
    void set_radius(float r);
    void describe_shape(ShapeDef& def) const override;
};

} // namespace nt
