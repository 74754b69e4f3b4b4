/*
 * Ties an agent's membership in the NavigationSystem to its component life cycle and forwards
 * destination, reset and warp requests to it. Starting or re-enabling joins the system; disabling
 * or destroying leaves it. While system_ is null, a destination is only stored and marked as
 * waiting.
 */
#include "engine/nav/navigation_agent.h"

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/rigid_body.h"

namespace nt {

NT_DESCRIBE(NavigationAgent, Component) {
    NT_FIELD(speed);
    NT_FIELD(acceleration);
    NT_FIELD(angular_speed);
    NT_FIELD(stopping_distance);
    NT_FIELD(radius);
    NT_FIELD(height);
    NT_FIELD(base_offset);
    NT_FIELD(avoidance_quality);
    NT_FIELD(separation_weight);
    NT_FIELD(turn_to_motion);
    NT_ENUM(motion, {"MoveTransform", "DriveBody", "ReportOnly"});
    b.state("destination", &NavigationAgent::destination_);
    b.state("has_destination", &NavigationAgent::has_destination_);
    b.state("arrived", &NavigationAgent::arrived_);
    b.state("stopped", &NavigationAgent::stopped_);
    b.state("remaining_distance", &NavigationAgent::remaining_);
    b.state("velocity", &NavigationAgent::velocity_);
    // The names follow the order of NavStatus, so a new status needs its name at the same position
    // here.
    b.enumeration("path_status", &NavigationAgent::status_, {"Complete", "Partial", "NoStart", "NoEnd", "NoMesh"},
                  false);
}

void NavigationAgent::on_start() {
    body_ = object().get<RigidBody>();
    if (active_and_enabled()) navigation(world()).add(*this);
}

void NavigationAgent::on_enable() {
    // Before the first start the system may not exist yet; on_start joins then.
    if (!started()) return;
    if (auto* s = world().subsystem<NavigationSystem>()) s->add(*this);
}

void NavigationAgent::on_disable() {
    if (system_) system_->remove(*this);
    // Zeroed so that readers of velocity() don't see the last motion while the agent is disabled.
    velocity_ = desired_velocity_ = Vec3(0.0f);
}

void NavigationAgent::on_destroy() {
    if (system_) system_->remove(*this);
    system_ = nullptr;
}

bool NavigationAgent::set_destination(const Vec3& point) {
    destination_ = point;
    has_destination_ = true;
    arrived_ = false;
    // True here means only that the point was stored; whether a surface lies near it is still
    // unknown.
    if (!system_) {
        request_waiting_ = true;
        status_ = NavStatus::NoMesh;
        return true;
    }
    const bool ok = system_->request_destination(*this);
    // Only NoEnd forgets the destination; after another failure has_destination_ stays set.
    if (!ok && status_ == NavStatus::NoEnd) has_destination_ = false;
    return ok;
}

// Leaves destination_ and status_ at their last values, so check has_destination() before using
// them.
void NavigationAgent::reset_path() {
    has_destination_ = false;
    arrived_ = false;
    pending_ = false;
    request_waiting_ = false;
    remaining_ = 0;
    if (system_) system_->drop_destination(*this);
}

void NavigationAgent::set_stopped(bool stopped) { stopped_ = stopped; }

bool NavigationAgent::warp(const Vec3& point) {
    if (!system_) {
        // Without a system the object goes to the exact point, with no mesh lookup, and the result
        // is false although it moved.
        transform().set_position(point);
        return false;
    }
    return system_->warp(*this, point);
}

} // namespace nt
