#pragma once
// Everything game code needs from physics in one include.
#include "engine/physics/collision_box.h"
#include "engine/physics/collision_capsule.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision_heightfield.h"
#include "engine/physics/collision_mesh.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/ragdoll_joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/collision_sphere.h"

namespace nt {

class ComponentRegistry;
// Adds RigidBody, the colliders and RagdollJoint to a registry for scene loading.
void register_physics_components(ComponentRegistry& registry);

} // namespace nt
