/*
 * Connects a collider component to the physics system. Enabling adds it and disabling removes it;
 * in between, setters store their fields and ask the system to refresh. The system_ pointer is not
 * assigned here, and while it is null the setters only store values.
 */
#include "engine/physics/collider.h"

#include "engine/core/describe.h"
#include "engine/core/object.h"
#include "engine/physics/physics_system.h"

namespace nt {

NT_DESCRIBE(Collider, Component) {
    NT_FIELD(trigger);
    NT_FIELD(center);
    NT_FIELD(dynamic_friction);
    NT_FIELD(static_friction);
    NT_FIELD(bounciness);
    NT_ENUM(friction_combine, {"Average", "Minimum", "Multiply", "Maximum"});
    NT_ENUM(bounce_combine, {"Average", "Minimum", "Multiply", "Maximum"});
}

void Collider::Watch::object_changed(Object& o) {
    if (owner->system_) owner->system_->note_change(*owner, o);
}

void Collider::set_trigger(bool on) {
    trigger = on;
    if (system_) system_->refresh(*this);
}

void Collider::set_center(const Vec3& c) {
    center = c;
    if (system_) system_->refresh(*this);
}

// Copies all five values before the single refresh, so no half-changed material is applied.
void Collider::set_material(const PhysicsMaterial& m) {
    dynamic_friction = m.dynamic_friction;
    static_friction = m.static_friction;
    bounciness = m.bounciness;
    friction_combine = m.friction_combine;
    bounce_combine = m.bounce_combine;
    if (system_) system_->refresh(*this);
}

void Collider::set_dynamic_friction(float f) {
    dynamic_friction = f;
    if (system_) system_->refresh(*this);
}

void Collider::refresh_now() {
    if (system_) system_->refresh(*this);
}

// Flushes before testing shape_, so the answer reflects the state after the flush. Without a shape
// the box has zero size and sits at the object's position, ignoring `center`.
Bounds Collider::bounds() const {
    if (system_) {
        system_->flush();
        if (shape_) return system_->physics_world().shape_bounds(shape_);
    }
    const Vec3 p = transform().position();
    return Bounds{p, p};
}

// Unlike bounds, this does not flush first.
bool Collider::in_world() const { return system_ && shape_ && system_->physics_world().valid(shape_); }

void Collider::on_enable() { physics(world()).add(*this); }

void Collider::on_disable() {
    if (system_) system_->remove(*this);
}

} // namespace nt
