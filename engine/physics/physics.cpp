/*
 * Adds the physics component types to the registry it is given; a new type needs its own line
 * here.
 */
#include "engine/physics/physics.h"

#include "engine/data/component_registry.h"

namespace nt {

void register_physics_components(ComponentRegistry& registry) {
    registry.add<RigidBody>();
    registry.add<CollisionBox>();
    registry.add<CollisionSphere>();
    registry.add<CollisionCapsule>();
    registry.add<CollisionMesh>();
    registry.add<CollisionHeightfield>();
    registry.add<RagdollJoint>();
}

} // namespace nt
