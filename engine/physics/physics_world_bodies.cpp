// Bodies of the physics world: creation, pose, motion, mass properties and forces.
#include "engine/physics/physics_world_impl.h"

#include <algorithm>
#include <cmath>

namespace nt {

namespace {

// Bullet's rate-per-second damping that matches v *= 1 / (1 + drag * dt) per step.
float damping_for(float drag, float dt) {
    // Without drag there is nothing to damp, and a step of zero would divide by zero in the
    // exponent below.
    if (drag <= 0 || dt <= 0) return 0;
    // Bullet scales velocity by pow(1 - damping, dt), so the exponent -1/dt cancels its dt. With
    // drag 1 and dt 0.02, 1.02^-50 is about 0.37 and the damping about 0.63; raising 0.37 to 0.02
    // gives back 1/1.02 for the step.
    return 1.0f - std::pow(1.0f + dt * drag, -1.0f / dt);
}

} // namespace

// Decides how contacts on this body get their friction and bounce. With custom_material set,
// apply_materials recomputes them for each contact point; otherwise Bullet's own combination of
// the values set here stands.
void PhysicsWorld::Impl::update_body_material_flag(BodyRec& b) {
    bool custom = false;
    for (std::uint32_t c : b.children) custom = custom || !is_default(shapes[c]->mat);
    b.tag.custom_material = custom;
    // The conditional mixes a temporary with a stored material, so its result is a copy whose life
    // the reference extends. The first child speaks for the whole body here.
    const PhysicsMaterial& m = b.children.empty() ? PhysicsMaterial{} : shapes[b.children[0]]->mat;
    // Bullet multiplies the values of the two bodies, so each carries the square root: two bodies
    // of friction 0.36 hold 0.6 each, and 0.6 * 0.6 is 0.36 again. The clamp keeps a negative
    // value out of the root.
    b.rb->setFriction(std::sqrt(std::max(0.0f, m.dynamic_friction)));
    b.rb->setRestitution(std::sqrt(std::max(0.0f, m.bounciness)));
}

// Turns the stored mass into Bullet's mass and inertia. The collision shape's children must be up
// to date, and the world transform must be set, because updateInertiaTensor rotates the local
// inertia by it.
void PhysicsWorld::Impl::apply_mass(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    if (b.kinematic) {
        // A mass of zero makes the body immovable for the solver; b.mass keeps its value for the
        // time the body is dynamic again.
        rb.setMassProps(0, btVector3(0, 0, 0));
    } else {
        // Bullet takes a mass of exactly zero to mean static, so a zero or negative mass from the
        // definition is raised to a tiny one to keep the body dynamic.
        const float m = std::max(b.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        // The source of the inertia follows the shape readd_body picks: the child's own geometry
        // for one child, the compound for several.
        if (b.children.size() == 1) {
            shapes[b.children[0]]->geom->calculateLocalInertia(m, inertia);
        } else if (!b.children.empty()) {
            b.compound->calculateLocalInertia(m, inertia);
        } else {
            // This is 2/5 * m * r * r with r * r = 0.25, so a mass of 10 gives 1 about each axis.
            // A body without solid shapes still needs inertia to answer torques.
            const float i = 0.4f * m * 0.25f; // a sphere of radius 0.5
            inertia.setValue(i, i, i);
        }
        rb.setMassProps(m, inertia);
    }
    rb.updateInertiaTensor();
}

// A frozen axis gets factor 0, which cancels forces and impulses along or about it, and a free one
// gets 1. Velocities set directly bypass the factors, so such code has to multiply by them itself.
void PhysicsWorld::Impl::apply_factors(BodyRec& b) {
    const auto f = b.freeze;
    b.rb->setLinearFactor(btVector3(f & kFreezePositionX ? 0 : 1, f & kFreezePositionY ? 0 : 1, f & kFreezePositionZ ? 0 : 1));
    b.rb->setAngularFactor(btVector3(f & kFreezeRotationX ? 0 : 1, f & kFreezeRotationY ? 0 : 1, f & kFreezeRotationZ ? 0 : 1));
}

void PhysicsWorld::Impl::apply_gravity(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    if (b.gravity) {
        // The flag governs whether Bullet hands the world's gravity to the body when it is added
        // or the world's gravity changes. Without it a body with gravity off would get gravity
        // back at such a moment.
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // setGravity stores a force computed from the current mass, so the mass must have been
        // applied before.
        rb.setGravity(world->getGravity());
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::Impl::apply_damping(BodyRec& b) {
    // The converted values hold for a step of damping_dt alone; if that changes, this has to run
    // again for the body.
    b.rb->setDamping(damping_for(b.drag, damping_dt), damping_for(b.angular_drag, damping_dt));
}

// Re-adds the body so the broadphase sees its new shape or motion; refreshes its triggers.
void PhysicsWorld::Impl::readd_body(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    // A body in a rest group has to leave it before its shape or motion changes. A parked group is
    // returned first, while this body is still a member.
    if (b.rest_group >= 0) {
        if (rest_groups[b.rest_group].parked) return_group(b.rest_group, false);
        leave_group(b);
    }
    remove_from_world(b);
    const bool no_solid = b.children.empty();
    // The object's frame is read before b.offset is replaced. Multiplying it by the new offset
    // below keeps the object where it is, even though the library's body may shift.
    const btTransform frame = frame_of(b);
    // Kept for the joints: a point in the library's old frame goes through old_offset to the
    // object and through the inverse of the new offset to the library's new frame.
    const btTransform old_offset = b.offset;
    b.direct = b.children.size() == 1;
    // A single shape is used without a compound around it, so its local pose moves into the
    // offset. With the object at (0,5,0) unrotated and the shape at (0,1,0), the library's body
    // sits at (0,6,0).
    b.offset = b.direct ? shape_local(*shapes[b.children[0]]) : btTransform::getIdentity();
    b.offset_identity = b.offset.getOrigin().isZero() && b.offset.getBasis() == btMatrix3x3::getIdentity();
    b.moved = true;
    // The library's body sits at the offset; the joints on it keep their pivots in the object.
    if (!b.joints.empty() && !(old_offset == b.offset)) rebase_joints(b, b.offset.inverse() * old_offset);
    update_body_material_flag(b);
    // Bullet needs some shape even for a body without solid children; the shared empty one stands
    // in, and the flags below switch off its contact response.
    btCollisionShape* shape = &empty_shape;
    if (b.direct) shape = shapes[b.children[0]]->geom.get();
    else if (!no_solid) shape = b.compound.get();
    rb.setCollisionShape(shape);
    if (b.continuous && !no_solid) {
        // swept as a sphere inside the shape's narrowest side once a step moves it further
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        // A box with half extents 0.5, 0.1 and 0.5 gives inner 0.1, so a sphere of radius 0.09 is
        // swept once a step moves the body more than 0.05. The floor of 0.01 keeps both values
        // above zero for flat shapes.
        const btScalar inner = std::max(btScalar(0.01f), std::min(half.x(), std::min(half.y(), half.z())));
        rb.setCcdSweptSphereRadius(inner * 0.9f);
        rb.setCcdMotionThreshold(inner * 0.5f);
    } else {
        // Bullet reads a threshold of zero as no swept test.
        rb.setCcdMotionThreshold(0);
    }
    const btTransform r = frame * b.offset;
    rb.setWorldTransform(r);
    // Bullet derives a kinematic body's velocity from the gap between this pose and the world
    // transform. Setting both, and prev, makes the change of frame look like no motion.
    rb.setInterpolationWorldTransform(r);
    b.prev = r;
    // Both bits are cleared and set afresh from the record, so a body that has changed its motion
    // or gained a solid shape keeps no stale flag. The static bit is left to setMassProps.
    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (no_solid) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rb.setCollisionFlags(flags);
    // The tag is filled before add_to_world, so the body enters the world with its new motion and
    // layer already readable through its user pointer.
    b.tag.motion = motion_of(b);
    b.tag.layer = b.layer;
    b.tag.no_solid = no_solid;
    // The order matters: setMassProps also sets or clears Bullet's static flag, which must be
    // right when the body is added, and apply_gravity after it needs the mass.
    apply_mass(b);
    add_to_world(b);
    apply_gravity(b);
    // A kinematic body that is not moved falls asleep as others do; a move wakes it.
    rb.forceActivationState(ACTIVE_TAG);
    // The forced form also resets the sleep timer, and it works on kinematic bodies, which a plain
    // activate skips.
    rb.activate(true);
    b.kinematic_still = 0;
    for (std::uint32_t si : b.shapes) {
        ShapeRec& s = *shapes[si];
        if (s.object && s.in_world) {
            // Triggers are collision objects of their own with their own tags, so they must learn
            // the new motion and have their pairs looked up again.
            s.tag.motion = b.tag.motion;
            world->refreshBroadphaseProxy(s.object.get());
        }
    }
}

void PhysicsWorld::Impl::body_shapes_changed(BodyRec& b) {
    b.compound->recalculateLocalAabb();
    const bool was_no_solid = b.tag.no_solid;
    // A full re-add is needed whenever the library's shape or offset may change: solid shapes
    // appear or vanish, the body had a single direct shape, or it has one now. Going from 1 to 2
    // children re-adds; going from 3 to 2 keeps the compound and takes the cheaper path.
    if (was_no_solid != b.children.empty() || b.direct || b.children.size() <= 1) {
        readd_body(b);
    } else {
        update_body_material_flag(b);
        apply_mass(b);
        if (!b.kinematic) wake_body(b);
        world->updateSingleAabb(b.rb.get());
        update_body_leaves(b);
        // cached pair algorithms follow the compound by its revision counter
    }
}

void PhysicsWorld::Impl::sync_body_triggers(BodyRec& b) {
    const btTransform t = frame_of(b);
    for (std::uint32_t si : b.shapes) {
        ShapeRec& s = *shapes[si];
        // Shapes without a collision object of their own in the world have nothing to place here.
        if (!s.object || !s.in_world) continue;
        s.object->setWorldTransform(t * shape_local(s));
        tree_update(*s.object);
    }
}

// --- bodies ---

BodyId PhysicsWorld::create_body(const BodyDef& d) {
    Impl& w = *impl_;
    std::uint32_t slot;
    // Slots of destroyed bodies are reused, last freed first. Records are held by pointer, so
    // their addresses, and the tag address given to Bullet, survive growth of the vector.
    if (!w.free_bodies.empty()) { slot = w.free_bodies.back(); w.free_bodies.pop_back(); }
    else {
        slot = static_cast<std::uint32_t>(w.bodies.size());
        w.bodies.push_back(std::make_unique<BodyRec>());
        w.bodies.back()->slot = slot;
    }
    BodyRec& b = *w.bodies[slot];
    b.alive = true;
    // The id carries this count, so an id from the slot's earlier use differs from the new one:
    // after slot 3 was handed out with 4, its next body gets 5.
    ++b.gen;
    b.world_index = kNone;
    b.rest_group = -1;
    b.children.clear();
    b.shapes.clear();
    b.joints.clear();
    b.mass = d.mass;
    b.drag = d.drag;
    b.angular_drag = d.angular_drag;
    b.gravity = d.gravity;
    b.kinematic = d.kinematic;
    b.continuous = d.continuous;
    b.freeze = d.freeze;
    // A layer out of range becomes 0 here, whereas set_body_layer ignores such a value.
    b.layer = d.layer >= 0 && d.layer < kLayerCount ? d.layer : 0;
    b.user = d.user;
    b.compound = std::make_unique<btCompoundShape>(false, 4);
    // Mass 0 and the empty shape are placeholders until readd_body sets the real ones. There is no
    // motion state, so the pose lives in the world transform itself.
    btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, &w.empty_shape, btVector3(0, 0, 0));
    b.rb = std::make_unique<btRigidBody>(ci);
    b.rb->setWorldTransform(bt(d.position, d.rotation));
    b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
    // a body of its own sleep speed may also turn as fast as a point 0.3 from its centre moves
    if (d.sleep_speed > 0) b.rb->setSleepingThresholds(d.sleep_speed, d.sleep_speed / 0.3f);
    else b.rb->setSleepingThresholds(w.settings.sleep_linear, w.settings.sleep_angular);
    b.tag = Tag{};
    b.tag.kind = TagKind::Body;
    b.tag.slot = b.tag.owner = slot;
    b.tag.no_solid = true;
    // The near callback and the event code reach the slot, owner and trigger state through this
    // pointer, so it must be in place before the body enters the world.
    b.rb->setUserPointer(&b.tag);
    w.apply_factors(b);
    w.apply_damping(b);
    // This is also the first add: the rest group of -1 set above means there is no group to leave.
    w.readd_body(b);
    b.rb->setLinearVelocity(bt(d.velocity));
    b.rb->setAngularVelocity(bt(d.angular_velocity));
    b.prev = b.rb->getWorldTransform();
    ++w.live_bodies;
    return BodyId{slot, b.gen};
}

void PhysicsWorld::destroy_body(BodyId id) {
    Impl& w = *impl_;
    BodyRec* b = w.body(id);
    if (!b) return;
    // The loop runs over a copy, so the body's own list may shrink while its joints are destroyed.
    for (std::uint32_t j : std::vector<std::uint32_t>(b->joints)) destroy_joint(JointId{j, w.joints[j]->gen});
    // Shapes fall back to static at their current world pose.
    const btTransform t = Impl::frame_of(*b);
    for (std::uint32_t si : std::vector<std::uint32_t>(b->shapes)) {
        ShapeRec& s = *w.shapes[si];
        // With no list for exits, the pairs of this shape vanish without TriggerExit events.
        w.drop_pairs(si, nullptr);
        w.detach(s);
        // The local pose becomes a world pose: a body at (0,5,0) without rotation and a shape at
        // (1,0,0) leave the shape at (1,5,0). s.body must be kNone before attach, so that it no
        // longer refers to the dying body.
        const btTransform world = t * btTransform(bt(s.rot), bt(s.pos));
        s.pos = nt_vec(world.getOrigin());
        s.rot = nt_quat(world.getRotation());
        s.body = kNone;
        w.attach(s);
    }
    w.leave_group(*b);
    // The world holds plain pointers, so the body leaves it before being freed, and the compound
    // goes after the body that may point to it.
    w.remove_from_world(*b);
    b->rb.reset();
    b->compound.reset();
    b->shapes.clear();
    b->children.clear();
    b->alive = false;
    w.free_bodies.push_back(id.slot);
    --w.live_bodies;
}

bool PhysicsWorld::valid(BodyId id) const { return impl_->body(id) != nullptr; }
void* PhysicsWorld::user(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? b->user : nullptr;
}

// A teleport: the interpolation pose and prev jump along with the body, so interpolated_pose does
// not slide through the space between. Velocities are left as they are.
void PhysicsWorld::set_body_pose(BodyId id, const Vec3& p, const Quat& q) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    const btTransform t = bt(p, q) * b->offset;
    b->rb->setWorldTransform(t);
    b->rb->setInterpolationWorldTransform(t);
    impl_->wake_body(*b);
    b->prev = t;
    b->moved = true;
    impl_->sync_body_triggers(*b);
    impl_->world->updateSingleAabb(b->rb.get());
    impl_->tree_update(*b->rb);
}

void PhysicsWorld::move_kinematic(BodyId id, const Vec3& p, const Quat& q) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    if (!b->kinematic) { set_body_pose(id, p, q); return; }
    // The interpolation pose and prev stay behind on purpose: Bullet reads the body's velocity
    // from the gap, so it can push what it touches, and interpolated_pose can blend the move.
    b->rb->setWorldTransform(bt(p, q) * b->offset);
    b->rb->activate(true);
    b->kinematic_still = 0;
    impl_->sync_body_triggers(*b);
    impl_->tree_update(*b->rb);
}

Vec3 PhysicsWorld::body_position(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? nt_vec(Impl::frame_of(*b).getOrigin()) : Vec3(0.0f);
}
Quat PhysicsWorld::body_rotation(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? nt_quat(Impl::frame_of(*b).getRotation()) : Quat(1, 0, 0, 0);
}

void PhysicsWorld::interpolated_pose(BodyId id, float alpha, Vec3& p, Quat& q) const {
    const BodyRec* b = impl_->body(id);
    if (!b) return;
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    // prev holds the pose of the library's body, so the inverse offset brings it back to the
    // object's frame, matching frame_of. With y going from 1 to 2, alpha 0.25 gives 1.25. A stale
    // id leaves p and q untouched.
    const btTransform a = b->prev * b->offset.inverse();
    const btTransform c = Impl::frame_of(*b);
    p = nt_vec(a.getOrigin().lerp(c.getOrigin(), alpha));
    q = glm::slerp(nt_quat(a.getRotation()), nt_quat(c.getRotation()), alpha);
}

void PhysicsWorld::body_pose(BodyId id, Vec3& p, Quat& q) const {
    const BodyRec* b = impl_->body(id);
    if (!b) return;
    const btTransform t = Impl::frame_of(*b);
    p = nt_vec(t.getOrigin());
    q = nt_quat(t.getRotation());
}

bool PhysicsWorld::resting(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b && b->tag.resting;
}

bool PhysicsWorld::moved(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b && b->moved;
}

Vec3 PhysicsWorld::center_of_mass(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    // Bullet takes the body's origin as its centre of mass: the single shape's origin when there
    // is one child, otherwise the object's origin, since the offset is then identity.
    return b ? nt_vec(b->rb->getCenterOfMassPosition()) : Vec3(0.0f);
}

Vec3 PhysicsWorld::velocity(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? nt_vec(b->rb->getLinearVelocity()) : Vec3(0.0f);
}
void PhysicsWorld::set_velocity(BodyId id, const Vec3& v) {
    BodyRec* b = impl_->body(id);
    if (!b || b->kinematic) return;
    b->rb->setLinearVelocity(bt(v));
    // A zero velocity does not wake the body, so stopping a sleeping body leaves it asleep.
    if (glm::dot(v, v) > 0) impl_->wake_body(*b);
}
Vec3 PhysicsWorld::angular_velocity(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? nt_vec(b->rb->getAngularVelocity()) : Vec3(0.0f);
}
void PhysicsWorld::set_angular_velocity(BodyId id, const Vec3& v) {
    BodyRec* b = impl_->body(id);
    if (!b || b->kinematic) return;
    b->rb->setAngularVelocity(bt(v));
    if (glm::dot(v, v) > 0) impl_->wake_body(*b);
}
Vec3 PhysicsWorld::point_velocity(BodyId id, const Vec3& point) const {
    const BodyRec* b = impl_->body(id);
    if (!b) return Vec3(0.0f);
    // The result is v + w x r, with r taken from the centre of mass in world axes. Spin (0,1,0) at
    // r (1,0,0) adds (0,0,-1).
    return nt_vec(b->rb->getVelocityInLocalPoint(bt(point) - b->rb->getCenterOfMassPosition()));
}

float PhysicsWorld::mass(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? b->mass : 0;
}
void PhysicsWorld::set_mass(BodyId id, float m) {
    BodyRec* b = impl_->body(id);
    // Written this way, the test turns away NaN as well as zero and negative values.
    if (!b || !(m > 0)) return;
    b->mass = m;
    impl_->apply_mass(*b);
}
float PhysicsWorld::drag(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? b->drag : 0;
}
void PhysicsWorld::set_drag(BodyId id, float d) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    b->drag = std::max(0.0f, d);
    impl_->apply_damping(*b);
}
float PhysicsWorld::angular_drag(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? b->angular_drag : 0;
}
void PhysicsWorld::set_angular_drag(BodyId id, float d) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    b->angular_drag = std::max(0.0f, d);
    impl_->apply_damping(*b);
}
bool PhysicsWorld::gravity_enabled(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b && b->gravity;
}
void PhysicsWorld::set_gravity_enabled(BodyId id, bool on) {
    BodyRec* b = impl_->body(id);
    if (!b || b->gravity == on) return;
    b->gravity = on;
    impl_->apply_gravity(*b);
    if (!b->kinematic) impl_->wake_body(*b);
}
bool PhysicsWorld::kinematic(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b && b->kinematic;
}
void PhysicsWorld::set_kinematic(BodyId id, bool on) {
    Impl& w = *impl_;
    BodyRec* b = w.body(id);
    if (!b || b->kinematic == on) return;
    b->kinematic = on;
    btRigidBody& rb = *b->rb;
    if (on) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    }
    rb.setInterpolationWorldTransform(rb.getWorldTransform());
    w.readd_body(*b);
}
std::uint8_t PhysicsWorld::freeze(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? b->freeze : 0;
}
void PhysicsWorld::set_freeze(BodyId id, std::uint8_t bits) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    b->freeze = bits;
    impl_->apply_factors(*b);
    if (bits & kFreezeRotation) {
        // apply_factors blocks later changes but leaves the present spin, so it is cut here:
        // (1,2,3) with Y frozen becomes (1,0,3).
        btVector3 w = b->rb->getAngularVelocity() * b->rb->getAngularFactor();
        b->rb->setAngularVelocity(w);
    }
}
int PhysicsWorld::body_layer(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? b->layer : 0;
}
void PhysicsWorld::set_body_layer(BodyId id, int layer) {
    BodyRec* b = impl_->body(id);
    if (!b || layer < 0 || layer >= kLayerCount || b->layer == layer) return;
    b->layer = layer;
    // The tag is updated before the refresh, so that pairs are filtered again with the new layer.
    b->tag.layer = layer;
    impl_->world->refreshBroadphaseProxy(b->rb.get());
}
bool PhysicsWorld::awake(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b && b->rb->isActive();
}
void PhysicsWorld::wake(BodyId id) {
    BodyRec* b = impl_->body(id);
    if (b) impl_->wake_body(*b);
}
void PhysicsWorld::sleep(BodyId id) {
    BodyRec* b = impl_->body(id);
    if (b && !b->kinematic) {
        // Velocities are cleared first, so the body does not resume its old motion when something
        // wakes it.
        b->rb->setLinearVelocity(btVector3(0, 0, 0));
        b->rb->setAngularVelocity(btVector3(0, 0, 0));
        b->rb->setActivationState(ISLAND_SLEEPING);
    }
}

void PhysicsWorld::add_force(BodyId id, const Vec3& f, ForceMode mode) {
    BodyRec* b = impl_->body(id);
    if (!b || b->kinematic) return;
    btRigidBody& rb = *b->rb;
    const btVector3 v = bt(f);
    // For mass 2, a value of 10 and a step of 0.02, the speed gained is 0.1 for Force, 0.2 for
    // Acceleration, 5 for Impulse and 10 for VelocityChange. The first two are accumulated until
    // the step; the others act at once.
    switch (mode) {
    case ForceMode::Force: rb.applyCentralForce(v); break;
    case ForceMode::Acceleration: rb.applyCentralForce(v * b->mass); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(v); break;
    // setLinearVelocity ignores the linear factor, so it is applied here to keep frozen axes
    // still.
    case ForceMode::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + v * rb.getLinearFactor()); break;
    }
    impl_->wake_body(*b);
}

void PhysicsWorld::add_torque(BodyId id, const Vec3& t, ForceMode mode) {
    BodyRec* b = impl_->body(id);
    if (!b || b->kinematic) return;
    btRigidBody& rb = *b->rb;
    const btVector3 v = bt(t);
    switch (mode) {
    case ForceMode::Force: rb.applyTorque(v); break;
    case ForceMode::Impulse: rb.applyTorqueImpulse(v); break;
    case ForceMode::Acceleration: {
        // torque = I * alpha, in the body's principal frame
        const btMatrix3x3 inv = rb.getInvInertiaTensorWorld();
        // Bullet keeps the inverse inertia, so it is inverted back to get the torque. A singular
        // tensor has no inverse, and the identity then passes v on as the torque.
        const btMatrix3x3 inertia = inv.determinant() != 0 ? inv.inverse() : btMatrix3x3::getIdentity();
        rb.applyTorque(inertia * v);
        break;
    }
    case ForceMode::VelocityChange: rb.setAngularVelocity(rb.getAngularVelocity() + v * rb.getAngularFactor()); break;
    }
    impl_->wake_body(*b);
}

void PhysicsWorld::add_force_at_position(BodyId id, const Vec3& f, const Vec3& point, ForceMode mode) {
    BodyRec* b = impl_->body(id);
    if (!b || b->kinematic) return;
    btRigidBody& rb = *b->rb;
    // The arm runs from the centre of mass in world axes; a force off the centre both pushes and
    // turns the body.
    const btVector3 rel = bt(point) - rb.getCenterOfMassPosition();
    btVector3 v = bt(f);
    switch (mode) {
    case ForceMode::Force: rb.applyForce(v, rel); break;
    case ForceMode::Acceleration: rb.applyForce(v * b->mass, rel); break;
    case ForceMode::Impulse: rb.applyImpulse(v, rel); break;
    // Scaling by the mass makes the centre gain v: mass 2 and a change of 3 give an impulse of 6.
    // The spin follows from the arm and the inertia.
    case ForceMode::VelocityChange: rb.applyImpulse(v * b->mass, rel); break;
    }
    impl_->wake_body(*b);
}

void PhysicsWorld::apply_explosion(BodyId id, float force, const Vec3& center, float radius,
                                       float upward_modifier, ForceMode mode) {
    BodyRec* b = impl_->body(id);
    if (!b || b->kinematic) return;
    btVector3 lo, hi;
    b->rb->getAabb(lo, hi);
    Bounds box{nt_vec(lo), nt_vec(hi)};
    // The falloff uses the nearest point of the bounding box, so a large body is hit once its edge
    // is in range. With radius 10 and distance 2.5 the scale is 0.75. A radius of zero or less
    // means full force at any distance.
    const float dist = box.distance(center);
    float scale = 1.0f;
    if (radius > 0) {
        if (dist >= radius) return;
        scale = 1.0f - dist / radius;
    }
    const Vec3 com = nt_vec(b->rb->getCenterOfMassPosition());
    // Lowering the centre tilts the push upwards without changing the falloff. With the centre of
    // mass at (3,0,0), the blast at the origin and a modifier of 4, the direction is (0.6, 0.8,
    // 0).
    Vec3 dir = com - (center - Vec3(0, upward_modifier, 0));
    const float len = glm::length(dir);
    // When the two points coincide there is no direction to normalize, so the push goes straight
    // up.
    dir = len > 1e-6f ? dir / len : Vec3(0, 1, 0);
    add_force(id, dir * (force * scale), mode);
}

} // namespace nt
