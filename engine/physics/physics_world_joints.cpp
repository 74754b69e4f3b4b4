// Joints between bodies (ragdoll bones).
#include "engine/physics/physics_world_impl.h"

#include <cmath>

namespace nt {

// Links two bodies, or one body and the world, with a cone-twist or hinge constraint, and keeps
// those links reachable by slot and generation. Creation builds a joint frame in world space,
// stores it relative to each body and notes the slot in the joint list of each body involved.
// Those lists let a body whose own frame shifts correct its joints, and destruction clears them
// before the slot can be handed out again.
JointId PhysicsWorld::create_joint(const JointDef& d) {
    Impl& w = *impl_;
    BodyRec* a = w.body(d.body);
    if (!a) return {};
    BodyRec* c = w.body(d.connected);
    std::uint32_t slot;
    if (!w.free_joints.empty()) { slot = w.free_joints.back(); w.free_joints.pop_back(); }
    else { slot = static_cast<std::uint32_t>(w.joints.size()); w.joints.push_back(std::make_unique<JointRec>()); }
    JointRec& j = *w.joints[slot];
    j.alive = true;
    ++j.gen;
    j.body = d.body.slot;
    j.connected = c ? d.connected.slot : kNone;

    // A near-zero axis falls back to X, because normalizing it would put NaN into the frame.
    Vec3 axis = glm::length(d.axis) > 1e-6f ? glm::normalize(d.axis) : Vec3(1, 0, 0);
    btVector3 x = bt(axis), y, z;
    btPlaneSpace1(x, y, z);
    btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    const btTransform frame(basis, bt(d.anchor));
    const btTransform fa = a->rb->getWorldTransform().inverse() * frame;
    const float rad = SIMD_PI / 180.0f;
    if (d.type == JointType::ConeTwist) {
        std::unique_ptr<btConeTwistConstraint> ct;
        if (c) ct = std::make_unique<btConeTwistConstraint>(*a->rb, *c->rb, fa, c->rb->getWorldTransform().inverse() * frame);
        else ct = std::make_unique<btConeTwistConstraint>(*a->rb, fa);
        ct->setLimit(d.swing_limit * rad, d.swing_limit * rad, d.twist_limit * rad);
        j.constraint = std::move(ct);
    } else {
        // hinge axis is the frame's z
        btMatrix3x3 hb(y.x(), z.x(), x.x(), y.y(), z.y(), x.y(), y.z(), z.z(), x.z());
        const btTransform hframe(hb, bt(d.anchor));
        std::unique_ptr<btHingeConstraint> h;
        const btTransform ha = a->rb->getWorldTransform().inverse() * hframe;
        if (c) h = std::make_unique<btHingeConstraint>(*a->rb, *c->rb, ha, c->rb->getWorldTransform().inverse() * hframe);
        else h = std::make_unique<btHingeConstraint>(*a->rb, ha);
        h->setLimit(d.low_limit * rad, d.high_limit * rad);
        j.constraint = std::move(h);
    }
    // The flag stops the two linked bodies from colliding with each other.
    w.world->addConstraint(j.constraint.get(), true);
    a->joints.push_back(slot);
    if (c) c->joints.push_back(slot);
    return JointId{slot, j.gen};
}

// The body's library frame moved within it by `change` (new frame to old frame): the joint
// frames on that side are expressed in the new frame.
void PhysicsWorld::Impl::rebase_joints(BodyRec& b, const btTransform& change) {
    for (std::uint32_t slot : b.joints) {
        JointRec& j = *joints[slot];
        if (!j.alive || !j.constraint) continue;
        // A joint to the world has its single body on side A, and its B frame is in world space,
        // so that side must stay as it is.
        const bool as_a = j.body == b.slot;
        if (auto* ct = dynamic_cast<btConeTwistConstraint*>(j.constraint.get())) {
            btTransform fa = ct->getAFrame(), fb = ct->getBFrame();
            (as_a ? fa : fb) = change * (as_a ? fa : fb);
            ct->setFrames(fa, fb);
        } else if (auto* h = dynamic_cast<btHingeConstraint*>(j.constraint.get())) {
            btTransform fa = h->getAFrame(), fb = h->getBFrame();
            (as_a ? fa : fb) = change * (as_a ? fa : fb);
            h->setFrames(fa, fb);
        }
    }
}

void PhysicsWorld::destroy_joint(JointId id) {
    Impl& w = *impl_;
    if (id.slot >= w.joints.size()) return;
    JointRec& j = *w.joints[id.slot];
    if (!j.alive || j.gen != id.gen) return;
    // The world holds a bare pointer, so the constraint leaves it before being freed.
    w.world->removeConstraint(j.constraint.get());
    j.constraint.reset();
    if (j.body != kNone) std::erase(w.bodies[j.body]->joints, id.slot);
    if (j.connected != kNone) std::erase(w.bodies[j.connected]->joints, id.slot);
    j.alive = false;
    w.free_joints.push_back(id.slot);
}

// If slot 3 is reused and its generation goes from 5 to 6, an id {3, 5} stops being valid.
bool PhysicsWorld::valid(JointId id) const {
    return id.slot < impl_->joints.size() && impl_->joints[id.slot]->alive && impl_->joints[id.slot]->gen == id.gen;
}

} // namespace nt
