/*
 * Builds a ragdoll on a humanoid rig from a fixed table of parts and leaves it dormant. On
 * creation each listed bone gets a kinematic body and a trigger collider; all but the hips also
 * get a joint, and their body and joint are switched off. set_ragdoll_parts later finds those
 * parts by their joints, so a part without one stays as it was. The rig must be bound, or able to
 * bind, before anything is added. The last step ties the shadow child to the hips.
 */
#include "game/combat/enemy_ragdoll_rig.h"

#include "engine/anim/humanoid_rig.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/combat/body_shadow.h"

namespace game {

NT_DESCRIBE(EnemyRagdollRig, nt::Component) {
    NT_FIELD(mass);
    NT_FIELD(limbRadius);
    NT_FIELD(bonesLayer);
    NT_FIELD(shadowName);
    b.state("parts", &EnemyRagdollRig::parts_);
}

namespace {

using nt::Bone;

enum class Shape { Box, Sphere, Capsule };

// One row of the table. Limits that do not fit the row's joint kind are left at 0, and the hips
// row's joint values are not used at all.
struct PartSpec {
    Bone bone;
    Bone end;            // the bone the limb reaches to (capsules)
    Shape shape;
    float share;         // of the whole mass
    nt::RagdollJoint::Kind joint;
    float swing, twist;  // cone limits, degrees
    float low, high;     // hinge limits, degrees
    float thickness;     // times limbRadius
};

// The shares add up to 1, so the bodies together weigh `mass`: with 70 the hips get 15.4 and each
// forearm 2.8. Keep the sum when adding or removing a row.
constexpr PartSpec kParts[] = {
    {Bone::Hips, Bone::Hips, Shape::Box, 0.22f, nt::RagdollJoint::Kind::ConeTwist, 0, 0, 0, 0, 1},
    {Bone::Chest, Bone::Chest, Shape::Box, 0.2f, nt::RagdollJoint::Kind::ConeTwist, 25, 15, 0, 0, 1},
    {Bone::Head, Bone::Head, Shape::Sphere, 0.07f, nt::RagdollJoint::Kind::ConeTwist, 35, 25, 0, 0, 1},
    {Bone::UpperArmL, Bone::ForearmL, Shape::Capsule, 0.05f, nt::RagdollJoint::Kind::ConeTwist, 70, 30, 0, 0, 1},
    {Bone::UpperArmR, Bone::ForearmR, Shape::Capsule, 0.05f, nt::RagdollJoint::Kind::ConeTwist, 70, 30, 0, 0, 1},
    {Bone::ForearmL, Bone::HandL, Shape::Capsule, 0.04f, nt::RagdollJoint::Kind::Hinge, 0, 0, -130, 0, 0.9f},
    {Bone::ForearmR, Bone::HandR, Shape::Capsule, 0.04f, nt::RagdollJoint::Kind::Hinge, 0, 0, -130, 0, 0.9f},
    {Bone::ThighL, Bone::ShinL, Shape::Capsule, 0.1f, nt::RagdollJoint::Kind::ConeTwist, 50, 15, 0, 0, 1.4f},
    {Bone::ThighR, Bone::ShinR, Shape::Capsule, 0.1f, nt::RagdollJoint::Kind::ConeTwist, 50, 15, 0, 0, 1.4f},
    {Bone::ShinL, Bone::FootL, Shape::Capsule, 0.065f, nt::RagdollJoint::Kind::Hinge, 0, 0, 0, 130, 1.2f},
    {Bone::ShinR, Bone::FootR, Shape::Capsule, 0.065f, nt::RagdollJoint::Kind::Hinge, 0, 0, 0, 130, 1.2f},
};

} // namespace

void set_ragdoll_parts(nt::Object& root, bool in_world) {
    // The hips carry no joint, so their body is not touched here and has to be released by the
    // caller.
    for (nt::RagdollJoint* j : root.get_all_in_children<nt::RagdollJoint>(true)) {
        if (auto* body = j->object().get<nt::RigidBody>()) body->set_enabled(in_world);
        j->set_enabled(in_world);
    }
}

void EnemyRagdollRig::on_create() {
    auto* rig = object().get<nt::HumanoidRig>();
    // Binds the rig here if nothing has done so yet; without a bound rig there are no bones to
    // look up, and the enemy stays without a ragdoll.
    if (!rig || !(rig->bound() || rig->bind())) {
        world().log().warn("EnemyRagdollRig on ", object().path(), ": no humanoid rig to build on");
        return;
    }
    const float s = rig->scale();
    // The parts keep out of the enemy's own layer: standing, the hip box would otherwise
    // report the body's capsule every step.
    const int layer = bonesLayer;
    // Skipped when both layers are the same, because ignoring a layer against itself would also
    // stop the other objects on it from meeting each other.
    if (auto* phys = world().subsystem<nt::PhysicsSystem>(); phys && object().layer() != bonesLayer)
        phys->ignore_layer_collision(object().layer(), bonesLayer);
    for (const PartSpec& p : kParts) {
        nt::Transform* t = rig->bone(p.bone);
        // A bone the rig lacks is passed over, and so is one that already has a body, which keeps
        // its own setup and is not counted in parts_.
        if (!t || t->object().get<nt::RigidBody>()) continue;
        nt::Object& o = t->object();
        o.set_layer(layer);
        auto& body = o.add<nt::RigidBody>();
        // Kinematic, so that the animation moves the bone and the physics does not until the body
        // is released.
        body.set_kinematic(true);
        body.set_mass(mass * p.share);
        body.set_drag(0.05f);
        body.set_angular_drag(0.6f);
        switch (p.shape) {
        case Shape::Box: {
            auto& box = o.add<nt::CollisionBox>();
            box.set_trigger(true);
            if (p.bone == Bone::Hips) {
                box.set_size(nt::Vec3(0.36f, 0.26f, 0.24f) * s);
                box.set_center(nt::Vec3(0, 0.04f, 0) * s);
            } else {
                box.set_size(nt::Vec3(0.38f, 0.36f, 0.24f) * s);
                box.set_center(nt::Vec3(0, 0.12f, 0) * s);
            }
            break;
        }
        case Shape::Sphere: {
            auto& ball = o.add<nt::CollisionSphere>();
            ball.set_trigger(true);
            ball.set_radius(0.13f * s);
            ball.set_center(nt::Vec3(0, 0.1f, 0) * s);
            break;
        }
        case Shape::Capsule: {
            // The end bone's rest position is its offset from this bone, so its length is the
            // limb's length and half of it is the middle of the limb.
            const nt::Vec3 reach = rig->rest_position(p.end);
            const float len = glm::length(reach);
            auto& cap = o.add<nt::CollisionCapsule>();
            const float r = limbRadius * p.thickness * s;
            cap.set_trigger(true);
            cap.set_radius(r);
            // Keeps a very short limb from getting a capsule flatter than its own round ends: an
            // upper arm at scale 1 has radius 0.07 and a height of at least 0.154.
            cap.set_height(std::max(len, r * 2.2f));
            cap.set_center(reach * 0.5f);
            break;
        }
        }
        // The hips are the root of the ragdoll: they have no joint and their body stays enabled,
        // which keeps the hit volume working while the enemy stands.
        if (p.bone != Bone::Hips) {
            auto& joint = o.add<nt::RagdollJoint>();
            joint.kind = p.joint;
            joint.axis = p.shape == Shape::Capsule ? nt::Vec3(1, 0, 0) : nt::Vec3(0, 1, 0);
            // Hinged limbs keep the sideways X axis to bend about; upper arms and thighs take the
            // downward one, while chest and head use +Y.
            if (p.joint == nt::RagdollJoint::Kind::ConeTwist && p.shape == Shape::Capsule) joint.axis = nt::Vec3(0, -1, 0);
            joint.swing_limit = p.swing;
            joint.twist_limit = p.twist;
            joint.low_limit = p.low;
            joint.high_limit = p.high;
            // Out of the world until the body falls (set_ragdoll_parts).
            joint.set_enabled(false);
            body.set_enabled(false);
        }
        ++parts_;
    }
    follow_with_shadow(*rig);
}

void EnemyRagdollRig::follow_with_shadow(nt::HumanoidRig& rig) {
    nt::Transform* hips = rig.bone(Bone::Hips);
    if (!hips || shadowName.empty()) return;
    for (nt::Object* child : transform().children()) {
        // Only the first child that has the name and can be reached this way is set up; the return
        // below ends the search.
        if (child->name() != shadowName) continue;
        BodyShadow* shadow = child->get<BodyShadow>();
        if (!shadow) shadow = &child->add<BodyShadow>();
        // A followed part that was already set is kept.
        if (!shadow->body.get()) shadow->body = &hips->object();
        // Adds to the layers already in the mask. The & 31 keeps the shift within an int's bits:
        // layer 14 sets bit 14, which is 16384.
        shadow->passLayers |= (1 << (object().layer() & 31)) | (1 << (bonesLayer & 31));
        return;
    }
}

} // namespace game
