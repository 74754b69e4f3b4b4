/*
 * Registers the joint's scene fields, adds it to and removes it from the physics system as it is
 * enabled and disabled, and switches a whole bone hierarchy between animated and simulated.
 */
#include "engine/physics/ragdoll_joint.h"

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"

namespace nt {

NT_DESCRIBE(RagdollJoint, Component) {
    NT_FIELD(connected);
    NT_ENUM(kind, {"ConeTwist", "Hinge"});
    NT_FIELD(anchor);
    NT_FIELD(axis);
    NT_FIELD(swing_limit);
    NT_FIELD(twist_limit);
    NT_FIELD(low_limit);
    NT_FIELD(high_limit);
}

bool RagdollJoint::joined() const {
    // Flushed first, so that a joint still waiting can get its id before the test.
    if (system_) system_->flush();
    return system_ && id_ && system_->physics_world().valid(id_);
}

void RagdollJoint::on_enable() { physics(world()).add(*this); }

void RagdollJoint::on_disable() {
    if (system_) system_->remove(*this);
}

void set_ragdoll_dynamic(Object& root, bool dynamic, const Object* skip, Vec3 velocity) {
    for (RigidBody* b : root.get_all_in_children<RigidBody>(true)) {
        if (&b->object() == skip) continue;
        for (Collider* c : b->object().get_all<Collider>()) c->set_trigger(!dynamic);
        // Must precede set_velocity, which ignores a body that is still kinematic.
        b->set_kinematic(!dynamic);
        if (dynamic) b->set_velocity(velocity);
    }
}

} // namespace nt
