#include "engine/physics/ragdoll_joint.h"

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"

namespace nt {

NT_DESCRIBE(RagdollJoint, Component) {
    b.field("connected", &RagdollJoint::connected);
    b.enumeration("kind", &RagdollJoint::kind, {"ConeTwist", "Hinge"});
    b.field("anchor", &RagdollJoint::anchor);
    b.field("axis", &RagdollJoint::axis);
    b.field("swing_limit", &RagdollJoint::swing_limit);
    b.field("twist_limit", &RagdollJoint::twist_limit);
    b.field("low_limit", &RagdollJoint::low_limit);
    b.field("high_limit", &RagdollJoint::high_limit);
}

bool RagdollJoint::joined() const {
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
        b->set_kinematic(!dynamic);
        if (dynamic) b->set_velocity(velocity);
    }
}

} // namespace nt
