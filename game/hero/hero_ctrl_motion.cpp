// The free-look yaw of each physics step and the application of the animator's root motion.
#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/hero/hero_anim_ids.h"
#include "game/hero/hero_ctrl.h"
#include "game/shared/pref_keys.h"
#include "game/shared/game_names.h"

namespace game {

using namespace hero_anim;

namespace {

constexpr float kPushYawShare = 1.0f / 3.0f;
// Degrees per second of a full look input (axis 1, a full stick or a brisk drag over the look
// pad) before `mouseRotSpeed` and the sensitivity: the camera's orbit speed, so the hero turns
// at `mouseRotSpeed` times the rate the camera swings round him when he stands.
constexpr float kLookYawSpeed = 200.0f;
constexpr float kSwimYawFactor = 20.0f;
constexpr float kInPlaceAfter = 0.4f;

void turn_about_up(nt::Transform& t, float degrees) {
    if (degrees == 0) return;
    t.set_rotation(glm::normalize(glm::angleAxis(glm::radians(degrees), t.up()) * t.rotation()));
}

} // namespace

void HeroCtrl::on_physics_step() { yaw_step(world().clock().fixed_step); }

void HeroCtrl::yaw_step(float step) {
    if (baseState != BaseState::Swim) mX = 0;
    if (!canRotate || knocked_down()) return;
    nt::World& w = world();
    const float axis = w.input().axis(controls::HorizontalFreeLook);
    const float pref = w.store().get_float(keys::HorizontalFreeLook);
    const float angle = axis * mouseRotSpeed * pref * kLookYawSpeed * step;
    if (PushObjectBool) {
        turn_about_up(transform(), angle * kPushYawShare);
    } else if (baseState == BaseState::Swim) {
        mX = axis * pref * step * kSwimYawFactor;
    } else {
        turn_about_up(transform(), angle);
    }
}

void HeroCtrl::on_root_motion(nt::Animator& an) {
    const nt::AnimStateInfo cur = an.current_state(0);
    // Attacks in place do not slide the hero.
    const bool attacking = an.get_bool(param::Attack1) || an.get_bool(param::Attack2) || doAtk1 || doAtk2 ||
                           ((cur.is_name(slashId[0]) || cur.is_name(slashId[1])) &&
                            cur.normalized_time > kInPlaceAfter && !doAtk1);
    if (attacking && v == 0) return;
    if (baseState != BaseState::Base && baseState != BaseState::Combat) return;
    if (knocked_down()) return;

    const float dt = world().clock().delta;
    if (dt <= 0) return;
    const nt::Vec3 delta = an.delta_position();
    const nt::Quat turn = an.delta_rotation();
    nt::Transform& t = transform();
    nt::RigidBody* b = body();

    // Moving the body's position directly would carry the capsule through thin walls over a
    // few frames; a wall in the way stops the move (and the rest slides along it).
    auto moved = [&](const nt::Vec3& d) { return b ? nt::physics(world()).wall_limited_motion(*b, d) : d; };

    // The velocity acts until the next root motion, through at least one physics step (which
    // is longer than a frame at high frame rates): a wall within that reach takes from it what
    // would carry the capsule into the wall.
    auto set_horizontal_velocity = [&](const nt::Vec3& horizontal) {
        if (!b) return;
        const float span = std::max(dt, world().clock().fixed_step);
        const nt::Vec3 limited = moved(nt::Vec3(horizontal.x, 0, horizontal.z) * span) / span;
        b->set_velocity(nt::Vec3(limited.x, b->velocity().y, limited.z));
    };

    if (cur.is_tag(tag::Evade) || cur.is_tag(tag::Jump)) {
        set_horizontal_velocity(delta / dt * moveSpeed);
    } else if (v > 0.7f && vertical_velocity() > -0.1f) {
        // Half by position, half by velocity; the velocity is measured from where the position
        // move left the hero.
        t.set_position_and_rotation(t.position() + moved(delta * moveSpeed / 2.0f), glm::normalize(t.rotation() * turn));
        set_horizontal_velocity(delta / dt * moveSpeed / 2.0f);
    } else {
        t.set_position_and_rotation(t.position() + moved(delta * moveSpeed), glm::normalize(t.rotation() * turn));
    }
}

} // namespace game
