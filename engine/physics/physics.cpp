#include "engine/physics/physics.h"

#include "engine/data/component_registry.h"

namespace nt {

void register_physics_components(ComponentRegistry& registry) {
    registry.add<RigidBody>();
    registry.add<BoxCollider>();
    registry.add<SphereCollider>();
    registry.add<CapsuleCollider>();
    registry.add<MeshCollider>();
    registry.add<HeightfieldCollider>();
    registry.add<RagdollJoint>();
}

} // namespace nt
