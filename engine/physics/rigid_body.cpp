/*
 * Holds a body's settings and passes them, with motion and forces, to the physics world. The
 * component's fields are the source: def() builds the world's body from them, and the setters
 * write the field first and then ask the system to refresh. Until a live body exists, live_world()
 * returns null; velocities are then kept as pending values that def() hands over, and poses are
 * read from the transform. Velocity and force calls on a live body refresh it before acting, so a
 * field written directly counts first.
 */
#include "engine/physics/rigid_body.h"

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/physics/physics_system.h"

namespace nt {

NT_DESCRIBE(RigidBody, Component) {
    NT_FIELD(mass);
    NT_FIELD(drag);
    NT_FIELD(angular_drag);
    NT_FIELD(gravity_enabled);
    NT_FIELD(kinematic_mode);
    NT_FIELD(interpolate);
    NT_FIELD(continuous);
    NT_FIELD(sleep_speed);
    NT_FIELD(freeze_rotation_x);
    NT_FIELD(freeze_rotation_y);
    NT_FIELD(freeze_rotation_z);
    NT_FIELD(freeze_position_x);
    NT_FIELD(freeze_position_y);
    NT_FIELD(freeze_position_z);
}

PhysicsWorld* RigidBody::live_world() const {
    if (!system_ || !id_) return nullptr;
    return &system_->physics_world();
}

std::uint8_t RigidBody::freeze_bits() const {
    std::uint8_t f = 0;
    if (freeze_position_x) f |= kFreezePositionX;
    if (freeze_position_y) f |= kFreezePositionY;
    if (freeze_position_z) f |= kFreezePositionZ;
    if (freeze_rotation_x) f |= kFreezeRotationX;
    if (freeze_rotation_y) f |= kFreezeRotationY;
    if (freeze_rotation_z) f |= kFreezeRotationZ;
    return f;
}

BodyDef RigidBody::def() const {
    BodyDef d;
    d.position = transform().position();
    d.rotation = transform().rotation();
    // Velocity set, and impulses added, before the body existed start it moving here.
    d.velocity = pending_velocity_;
    d.angular_velocity = pending_angular_;
    // A zero, negative or NaN mass field becomes 0.001, so the definition always holds a positive
    // mass.
    d.mass = mass > 0 ? mass : 1e-3f;
    d.drag = drag;
    d.angular_drag = angular_drag;
    d.gravity = gravity_enabled;
    d.kinematic = kinematic_mode;
    d.freeze = freeze_bits();
    d.layer = object().layer();
    d.continuous = continuous;
    d.sleep_speed = sleep_speed;
    d.user = const_cast<RigidBody*>(this);
    return d;
}

void RigidBody::set_mass(float m) {
    // Written as a negation so that NaN is refused too; the old mass stays.
    if (!(m > 0)) return;
    mass = m;
    if (system_) system_->refresh(*this);
}
void RigidBody::set_drag(float d) {
    drag = d;
    if (system_) system_->refresh(*this);
}
void RigidBody::set_angular_drag(float d) {
    angular_drag = d;
    if (system_) system_->refresh(*this);
}
void RigidBody::set_gravity(bool on) {
    gravity_enabled = on;
    if (system_) system_->refresh(*this);
}
void RigidBody::set_kinematic(bool on) {
    kinematic_mode = on;
    if (system_) system_->refresh(*this);
}
void RigidBody::set_freeze_rotation(bool on) {
    freeze_rotation_x = freeze_rotation_y = freeze_rotation_z = on;
    if (system_) system_->refresh(*this);
}

Vec3 RigidBody::velocity() const {
    if (auto* w = live_world()) return w->velocity(id_);
    return pending_velocity_;
}
void RigidBody::set_velocity(const Vec3& v) {
    if (kinematic_mode) return;
    // Refresh first: if kinematic_mode was just cleared by a direct write, the world must learn of
    // it before it takes a velocity.
    if (auto* w = live_world()) { system_->refresh(*this); w->set_velocity(id_, v); }
    else pending_velocity_ = v;
}
Vec3 RigidBody::angular_velocity() const {
    if (auto* w = live_world()) return w->angular_velocity(id_);
    return pending_angular_;
}
void RigidBody::set_angular_velocity(const Vec3& v) {
    if (kinematic_mode) return;
    if (auto* w = live_world()) { system_->refresh(*this); w->set_angular_velocity(id_, v); }
    else pending_angular_ = v;
}
Vec3 RigidBody::position() const {
    if (auto* w = live_world()) return w->body_position(id_);
    return transform().position();
}
Quat RigidBody::rotation() const {
    if (auto* w = live_world()) return w->body_rotation(id_);
    return transform().rotation();
}

void RigidBody::Watch::object_changed(Object& o) {
    if (owner->system_) owner->system_->note_change(*owner, o);
}

void RigidBody::drive_to_position(const Vec3& p) {
    if (system_) system_->mark_dirty(*this);
    has_move_ = true;
    move_set_p_ = true;
    move_p_ = p;
    // The target pose is kept whole: a rotation not yet asked for is filled with the current one,
    // while one set by drive_to_rotation stays, so the two calls work in either order.
    if (!move_set_q_) move_q_ = rotation();
}
void RigidBody::drive_to_rotation(const Quat& q) {
    if (system_) system_->mark_dirty(*this);
    has_move_ = true;
    move_set_q_ = true;
    move_q_ = q;
    if (!move_set_p_) move_p_ = position();
}

bool RigidBody::sleeping() const {
    auto* w = live_world();
    // A body not yet in the world counts as awake.
    return w && !w->awake(id_);
}
void RigidBody::wake_up() {
    if (auto* w = live_world()) w->wake(id_);
}

// Without a live body, a velocity change adds directly to the pending velocity and an impulse is
// divided by mass: 10 on a mass of 2 adds 5. Other modes have no effect then.
void RigidBody::add_force(const Vec3& f, ForceMode mode) {
    if (kinematic_mode) return;
    if (auto* w = live_world()) { system_->refresh(*this); w->add_force(id_, f, mode); return; }
    // before the body exists, impulses and velocity changes still count
    if (mode == ForceMode::VelocityChange) pending_velocity_ += f;
    else if (mode == ForceMode::Impulse) pending_velocity_ += f / (mass > 0 ? mass : 1.0f);
}
void RigidBody::add_relative_force(const Vec3& f, ForceMode mode) { add_force(rotation() * f, mode); }
// Unlike add_force, nothing is kept for later when there is no live body.
void RigidBody::add_torque(const Vec3& t, ForceMode mode) {
    if (kinematic_mode) return;
    if (auto* w = live_world()) { system_->refresh(*this); w->add_torque(id_, t, mode); }
}
void RigidBody::add_relative_torque(const Vec3& t, ForceMode mode) { add_torque(rotation() * t, mode); }
void RigidBody::add_force_at_position(const Vec3& f, const Vec3& point, ForceMode mode) {
    if (kinematic_mode) return;
    if (auto* w = live_world()) { system_->refresh(*this); w->add_force_at_position(id_, f, point, mode); }
}
void RigidBody::apply_explosion(float force, const Vec3& center, float radius, float upward_modifier,
                                    ForceMode mode) {
    if (kinematic_mode) return;
    // Flushed first, so that a body added just before the blast can be in the world and feel it.
    if (system_) system_->flush();
    if (auto* w = live_world()) { system_->refresh(*this); w->apply_explosion(id_, force, center, radius, upward_modifier, mode); }
}

void RigidBody::on_enable() { physics(world()).add(*this); }

void RigidBody::on_disable() {
    if (system_) system_->remove(*this);
}

} // namespace nt
