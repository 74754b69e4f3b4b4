/*
 * Swings hinged doors by turning the object a little each frame, and starts animator-driven doors
 * on entry. The trigger callbacks of `OpenDoor` only flip a flag; `on_frame` reads it and turns
 * toward one of two Euler rotations that `on_start` must have stored first. The interpolation
 * between them treats the angles as plain vectors.
 */
#include "game/level/script_doors.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/shared/game_names.h"

namespace game {

namespace {
// Climbs to the rigid body first, so a collider on an untagged child of the hero's body still
// counts as the hero.
bool is_hero(nt::Collider& c) {
    nt::Object* o = &c.object();
    if (nt::RigidBody* b = o->get_in_parents<nt::RigidBody>()) o = &b->object();
    return o->has_tag(tags::Player);
}
} // namespace

nt::Vec3 slerp_vectors(const nt::Vec3& a, const nt::Vec3& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float la = glm::length(a), lb = glm::length(b);
    // A near-zero vector has no direction to turn, so this falls back to a straight blend: (0,0,0)
    // to (0,90,0) at t = 0.25 gives (0,22.5,0).
    if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
    const nt::Vec3 ua = a / la, ub = b / lb;
    const float cosang = std::clamp(glm::dot(ua, ub), -1.0f, 1.0f);
    const float ang = std::acos(cosang);
    const float len = la + (lb - la) * t;
    // Nearly parallel vectors give a cross product too short to normalize as an axis.
    if (ang < 1e-4f) return glm::normalize(ua + (ub - ua) * t) * len;
    nt::Vec3 axis = glm::cross(ua, ub);
    if (glm::length(axis) < 1e-6f) {
        // opposite: any axis across
        axis = glm::cross(ua, std::abs(ua.x) < 0.9f ? nt::Vec3(1, 0, 0) : nt::Vec3(0, 1, 0));
    }
    return glm::angleAxis(ang * t, glm::normalize(axis)) * ua * len;
}

NT_DESCRIBE(OpenDoor, nt::Component) {
    NT_FIELD(open);
    NT_FIELD(doorOpenAngle);
    NT_FIELD(smooth);
    NT_STATE(defaultRot);
    NT_STATE(openRot);
}

void OpenDoor::on_start() {
    defaultRot = transform().euler_angles();
    openRot = defaultRot + nt::Vec3(0, doorOpenAngle, 0);
    // A start yaw of 300 with an angle of 90 would reach 390, so the door opens the other way, to
    // 210.
    if (openRot.y >= 360) openRot.y = defaultRot.y - doorOpenAngle;
}

void OpenDoor::on_frame() {
    // A share of what is left, not a fixed speed: `smooth` 2 at a 0.02 s frame covers 4% of the
    // remaining way, so the door slows as it arrives.
    const float f = world().clock().delta * smooth;
    if (f <= 0) return;
    const nt::Vec3 now = transform().euler_angles();
    transform().set_euler_angles(slerp_vectors(now, open ? openRot : defaultRot, f));
}

void OpenDoor::on_trigger_enter(nt::Collider& other) {
    if (is_hero(other)) open = true;
}

void OpenDoor::on_trigger_exit(nt::Collider& other) {
    if (is_hero(other)) open = false;
}

NT_DESCRIBE(Large_door_demo, nt::Component) { NT_FIELD(animator); }

void Large_door_demo::on_trigger_enter(nt::Collider&) {
    if (nt::Animator* a = animator.get()) {
        // An animator already running means the door was started before; leaving here also keeps
        // the sound from playing again.
        if (a->enabled()) return;
        a->set_enabled(true);
    }
    if (auto* src = object().get<nt::AudioSource>()) src->play();
}

} // namespace game
