// The frame: grounding ray, locomotion parameters, dispatch to the base state's handler,
// ground distance and push-down, and the hard-fall rule.
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/hero/hero_anim_ids.h"
#include "game/hero/hero_ctrl.h"

namespace game {

using namespace hero_anim;

namespace {

constexpr float kPushAxisScale = 0.7f;
constexpr float kRunningAxis = 0.7f;
constexpr float kRunGroundDistance = 2.0f;
constexpr float kGroundDistance = 1.65f;
constexpr float kRunPushDown = -30.0f;
constexpr float kFallSpeed = -1.0f;
constexpr float kHardFallGain = 4.5f;
constexpr float kMeasuredRagTime = 0.45f;

} // namespace

void HeroCtrl::on_frame() {
    sample_input();
    nt::Animator* an = animator();
    if (!an || !an->has_controller()) return; // nothing to ground or dispatch without an animator
    ground_and_dispatch();
    if (!canRagdoll || baseState == BaseState::Swim) return;
    ground_distance_and_push();
    detect_fall();
}

void HeroCtrl::ground_and_dispatch() {
    nt::Animator& an = *animator();
    nt::World& w = world();
    const float dt = w.clock().delta;

    // 1. grounding ray from the capsule's centre height, straight down along the hero
    const nt::Transform& t = transform();
    const nt::Vec3 up = t.up();
    const nt::Vec3 origin = t.position() + up * capsule_centre_height();
    nt::CastFilter filter(static_cast<nt::LayerMask>(groundLayers));
    filter.ignore_body = body();
    nt::RaycastHit hit;
    grounded = nt::physics(w).raycast(origin, -up, groundedDistance, &hit, filter);
    groundHit = grounded ? GroundHit{hit.point, hit.normal, hit.distance, hit.collider, nt::ObjRef(hit.object)}
                         : GroundHit{};

    // 2. locomotion axes, damped; softer and slower while pushing
    if (PushObjectBool) {
        an.set_float(param::AxisY, v * kPushAxisScale, setFloatDampTime * 2, dt);
        an.set_float(param::AxisX, h * kPushAxisScale, setFloatDampTime * 2, dt);
    } else {
        an.set_float(param::AxisY, v, setFloatDampTime, dt);
        an.set_float(param::AxisX, h, setFloatDampTime, dt);
    }

    // 3.
    if (!WallLowSwim) an.set_bool(param::Grounded, grounded);

    // 4.
    dispatch_base_state();
}

void HeroCtrl::dispatch_base_state() {
    switch (baseState) {
    case BaseState::Base: _Base(); break;
    case BaseState::Climb: _Climb(); break;
    case BaseState::Swim: _Swim(); break;
    case BaseState::Fly: _Fly(); break;
    case BaseState::Combat: _Combat(); break;
    case BaseState::PhysX: _PhysX(); break;
    }
}

void HeroCtrl::ground_distance_and_push() {
    if (v > kRunningAxis) {
        groundedDistance = kRunGroundDistance;
        if (grounded && vertical_velocity() < -0.1f)
            if (nt::RigidBody* b = body()) b->add_relative_force(nt::Vec3(0, kRunPushDown, 0));
    } else {
        groundedDistance = kGroundDistance;
    }
}

bool HeroCtrl::detect_fall() {
    nt::Animator& an = *animator();
    const nt::AnimStateInfo cur = an.current_state(0);
    const float vy = vertical_velocity();
    const bool fallFrame = (cur.is_tag(tag::Fall) || cur.is_tag(tag::CliffJump)) && an.enabled() && vy < kFallSpeed;
    if (fallFrame) {
        if (!StartRagdollbool) {
            if (!StartVelocityBool) {
                StartVelocityBool = true;
                LastVelocity = -vy;
                startRagTime = kMeasuredRagTime;
            } else {
                nTime2 = -vy - LastVelocity;
            }
            if (nTime2 > kHardFallGain) nTime = cur.normalized_time;
        }
        if (nTime > startRagTime && !an.in_transition(0)) StartRagdollbool = true;
        return false;
    }
    if (startRagdoll) {
        StartRagdoll();
        return true;
    }
    if (cur.is_tag(tag::Land) && an.enabled()) {
        StartVelocityBool = false;
        if (StartRagdollbool) {
            StartRagdoll();
            StartRagdollbool = false;
            return true;
        }
        nTime = 0;
    }
    return false;
}

// ---------------------------------------------------------------- base-state handlers

// Standing, walking and turning come from the animator's root motion; the rest of the ground
// moves (jumps, walls, balance, pushing, dances) join this handler with their own work.
void HeroCtrl::_Base() {
    canEvade = false;
    nt::Animator& an = *animator();
    st = an.current_state(0);
    if (grounded) {
        if (nt::RigidBody* b = body(); b && !b->kinematic()) {
            const nt::Vec3 vel = b->velocity();
            b->set_velocity(nt::Vec3(0, vel.y, 0));
        }
    }
    Swim = false;
}

void HeroCtrl::_Combat() {
    canEvade = true;
    st = animator()->current_state(0);
}

void HeroCtrl::_Climb() { st = animator()->current_state(0); }
void HeroCtrl::_Swim() { st = animator()->current_state(0); }
void HeroCtrl::_Fly() { st = animator()->current_state(0); }

} // namespace game
