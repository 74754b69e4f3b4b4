#pragma once
// A ragdoll joint: ties the body on this object (a bone) to the body it hangs from, with a
// cone-twist (shoulder, hip, neck) or hinge (knee, elbow) limit. The joint is made from the pose
// at the time it is created, so build ragdolls in their rest pose.
//
// Ragdolls rest as kinematic triggers that follow the animated bones; set_ragdoll_dynamic
// switches every bone below a root to dynamic solids and back.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/physics_world.h"

namespace nt {

class PhysicsSystem;
class RigidBody;

class RagdollJoint : public Component {
    NT_COMPONENT(RagdollJoint)
public:
    enum class Kind { ConeTwist, Hinge };
    // --- scene fields ---
    ObjRef connected;          // the object whose body this bone hangs from; none: nearest body above
    Kind kind = Kind::ConeTwist;
    Vec3 anchor{0.0f};         // pivot in this object's space
    Vec3 axis{1, 0, 0};        // twist axis (cone-twist) or hinge axis, in this object's space
    float swing_limit = 30;    // degrees
    float twist_limit = 20;    // degrees
    float low_limit = -90;     // hinge, degrees
    float high_limit = 0;      // hinge, degrees

    bool joined() const;       // the joint exists in the physics world
    void on_enable() override;
    void on_disable() override;

private:
    friend class PhysicsSystem;
    PhysicsSystem* system_ = nullptr;
    JointId id_;
    bool pending_ = false;
};

// Every rigid body in `root`'s hierarchy except `skip`'s: dynamic with solid colliders (true),
// or kinematic with trigger colliders (false). Velocities start from `velocity` when going dynamic.
void set_ragdoll_dynamic(Object& root, bool dynamic, const Object* skip = nullptr, Vec3 velocity = Vec3(0.0f));

} // namespace nt
