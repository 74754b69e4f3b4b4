// The frame: grounding ray, locomotion parameters, dispatch to the base state's handler,
// ground distance and push-down, and the hard-fall rule.
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/hero/hero_anim_ids.h"
#include "game/hero/hero_ctrl.h"
#include "game/progress/guiskript.h"
#include "game/shared/mission_catalogue.h"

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
constexpr int kBalanceLayer = 23;
constexpr float kLandGround = 0.4f;  // ground time that opens the landing gate again
constexpr float kLandAirOpen = 0.2f; // air time after which a landing plays
constexpr float kLandAirEnd = 0.3f;

} // namespace

void HeroCtrl::on_frame() {
    sample_input();
    nt::Animator* an = animator();
    if (an && an->has_controller()) { // nothing to ground or dispatch without an animator
        ground_and_dispatch();
        if (canRagdoll && baseState != BaseState::Swim) {
            ground_distance_and_push();
            detect_fall();
        }
    }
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

// Below the scene's kill height: in the gym the hero is put back where it started, in a
// mission it dies and stops falling.
bool HeroCtrl::on_fell_out_of_world() {
    nt::World& w = world();
    if (w.scene_name() == scenes::gym) {
        transform().set_position(startPosition);
        transform().set_rotation(startRotation);
        if (nt::RigidBody* b = body()) {
            b->set_velocity(nt::Vec3(0.0f));
            b->set_angular_velocity(nt::Vec3(0.0f));
        }
        nTime = nTime2 = 0;
        StartRagdollbool = StartVelocityBool = false;
        w.log().info(object().path(), " fell out of the gym; back at the start");
        return true;
    }
    if (!dead) {
        w.log().write(object().path(), " fell out of the level");
        dontDie = false;
        utok(static_cast<float>(std::max(zivoty, 1)));
        startRagdoll = false; // nothing left to fall onto: the body stops where it is
    }
    for (const nt::ObjRef& ref : bones)
        if (nt::Object* o = ref.get())
            for (nt::RigidBody* b : o->get_all<nt::RigidBody>()) {
                b->set_velocity(nt::Vec3(0.0f));
                b->set_kinematic(true);
            }
    return true;
}

// ---------------------------------------------------------------- the ground handler

// On foot without a weapon drawn: requests first (draw, dances, push button, throw, fly,
// climb), then the ground moves or the air moves, then the parameters of finished states.
void HeroCtrl::_Base() {
    nt::Animator& an = *animator();
    // Lying and getting up after a ragdoll: no requests and no moves until he stands.
    if (standingUp) {
        st = an.current_state(0);
        const nt::RigidBody* b = body();
        const bool rising = st.is_name(state::stand_up_back_static) || st.is_name(state::stand_up_front_static) ||
                            st.is_tag(tag::StandUp) || an.in_transition(0) ||
                            (b && b->kinematic());
        clear_finished_parameters();
        if (rising) return;
        standingUp = false;
    }
    // 1.
    ProtiSkluz();
    canEvade = false;
    // 2. and 3.
    if (!base_request()) return;
    // 4.
    torso_layer_blend();
    // 5. (never here: canEvade was just cleared; the combat handler starts the watcher)
    start_double_tap();
    // 6.
    st = an.current_state(0);
    if (grounded) {
        // 7.
        jump_on_ground(true);
        stop_sliding();
        ground_attack_and_gait();
        WallGround();
        balance_check();
        landing_gate_ground();
    } else {
        // 8.
        landing_gate_air();
        WallRun();
        if (jumpOffNext) {
            an.set_bool(param::Jump, true);
            jumpOffNext = false;
        }
    }
    // 9.
    clear_finished_parameters();
    // 10.
    Swim = false;
}

// Steps 2 and 3 of the ground handler; false ends the frame.
bool HeroCtrl::base_request() {
    nt::Animator& an = *animator();
    if ((doCombat || doCombatBow) && canDrawHolster) {
        if (an.current_state(0).is_tag(tag::Evade)) return false;
        return draw_weapon();
    }
    if (doDance1 || doDance2 || doDance3) {
        an.set_bool(param::Dance, true);
        an.set_int(param::RandomM, doDance1 ? 1 : doDance2 ? 2 : 3);
    } else if (doPushButton) {
        push_button();
    } else if (doThrow) {
        if (pocetShurikenu < 1) doThrow = false;
        else an.set_bool(param::Throw, true);
    } else if (doFly) {
        if (!start_fly()) return false;
        if (baseState == BaseState::Fly) return false;
    } else if (doClimb) {
        if (!canClimb) return false;
        enter_climb();
        if (baseState == BaseState::Climb) return false;
    }
    return true;
}

// The push button: the push toggle inside a pushable object's volume, else the hand-on-switch
// action, and the mission controller operates the switch or reads the sign in reach.
void HeroCtrl::push_button() {
    if (Push) {
        toggle_push();
        return;
    }
    animator()->set_bool(param::Push, true);
    if (guiskript* g = guisSkriptt.get()) g->TahnoutPakou();
}

void HeroCtrl::torso_layer_blend() {
    if (!layerBlendTimer.Running()) return;
    const float p = layerBlendTimer.GetProgress();
    TorsoGunLayerWeight(running ? p : 1 - p);
    if (layerBlendTimer.Done()) layerBlendTimer.Stop();
}

// Root motion moves the hero on the ground; the body keeps only its fall.
void HeroCtrl::stop_sliding() {
    if (nt::RigidBody* b = body(); b && !b->kinematic()) {
        const nt::Vec3 vel = b->velocity();
        b->set_velocity(nt::Vec3(0, vel.y, 0));
    }
}

// Evasions and wall runs that have begun, or ended on the ground, clear their bools.
void HeroCtrl::clear_evades_and_wall_runs() {
    nt::Animator& an = *animator();
    if (st.is_tag(tag::Evade)) {
        an.set_bool(param::Evade_F, false);
        an.set_bool(param::Evade_B, false);
        an.set_bool(param::Evade_L, false);
        an.set_bool(param::Evade_R, false);
    }
    if (st.is_tag(tag::WallRun) && grounded) {
        an.set_bool(param::WallRunL, false);
        an.set_bool(param::WallRunR, false);
        an.set_bool(param::WallRunUp, false);
    }
}

// A jump from the ground. The ground handler's rule skips it without canJump and keeps the
// launch of a ledge vault; the combat handler's rule always launches.
void HeroCtrl::jump_on_ground(bool ledge_rule) {
    if (!doJumpDown || (ledge_rule && !canJump) || st.is_tag(tag::Jump) || st.is_tag(tag::Land)) return;
    animator()->set_bool(param::Jump, true);
    if (ledge_rule && st.is_tag(tag::LedgeJump)) return;
    if (nt::RigidBody* b = body()) b->set_velocity(transform().up() * jumpHeight);
}

void HeroCtrl::ground_attack_and_gait() {
    nt::Animator& an = *animator();
    if (weaponState != WeaponState::None) {
        AttackBase();
        if (doAtk1 && !st.is_name(punchId[0])) {
            an.set_bool(param::Attack1, true);
            an.set_bool(param::Walking, false);
            an.set_bool(param::Sprinting, false);
            an.set_bool(param::Sneaking, false);
        } else if (doAtk2 && !st.is_name(kickId[0])) {
            an.set_bool(param::Attack2, true);
            an.set_bool(param::Walking, false);
            an.set_bool(param::Sprinting, false);
            an.set_bool(param::Sneaking, false);
        }
    }
    if (doWalk && !st.is_name(state::WalkTreeW)) {
        an.set_bool(param::Walking, true);
        an.set_bool(param::Sneaking, false);
        an.set_bool(param::Sprinting, false);
    } else if (!doWalk && st.is_name(state::WalkTreeW)) {
        an.set_bool(param::Walking, false);
    }
}

// Left Shift toggles the sprint and V the sneak; only with a weapon drawn (the combat handler),
// and not while pushing.
void HeroCtrl::sprint_and_sneak() {
    if (doWalk) return;
    nt::Animator& an = *animator();
    if (doSprint) {
        if (st.is_tag(tag::SprintTree)) {
            an.set_bool(param::Sprinting, false);
        } else {
            an.set_bool(param::Sprinting, true);
            an.set_bool(param::Walking, false);
            an.set_bool(param::Sneaking, false);
        }
    } else if (doSneak) {
        if (st.is_tag(tag::SneakTree)) {
            an.set_bool(param::Sneaking, false);
        } else {
            an.set_bool(param::Sneaking, true);
            an.set_bool(param::Walking, false);
            an.set_bool(param::Sprinting, false);
        }
    }
}

// On a balance beam at once; off it one second after leaving it.
void HeroCtrl::balance_check() {
    nt::Animator& an = *animator();
    const nt::Object* on = groundHit.object.get();
    if (on && on->layer() == kBalanceLayer) {
        an.set_bool(param::Balancing, true);
        balancing = true;
        time2 = 1;
        return;
    }
    time2 -= world().clock().delta;
    if (time2 <= 0) {
        time2 = 1;
        an.set_bool(param::Balancing, false);
        balancing = false;
    }
}

// "CanLand" is set again once 0.4 s of ground time have passed while it is clear.
void HeroCtrl::landing_gate_ground() {
    nt::Animator& an = *animator();
    if (an.get_bool(param::CanLand)) {
        groundTime = 0;
        return;
    }
    groundTime += world().clock().delta;
    if (groundTime >= kLandGround) an.set_bool(param::CanLand, true);
}

// In the air "CanLand" is clear for the first 0.2 s: a short hop lands without the landing.
void HeroCtrl::landing_gate_air() {
    if (groundTime > kLandAirEnd) return;
    groundTime += world().clock().delta;
    animator()->set_bool(param::CanLand, groundTime >= kLandAirOpen);
}

// Parameters of states that have started or ended, read only outside transitions.
void HeroCtrl::clear_finished_parameters() {
    nt::Animator& an = *animator();
    if (an.in_transition(0)) return;
    if (st.is_tag(tag::Jump) || st.is_tag(tag::LedgeJump)) {
        an.set_bool(param::Jump, false);
    } else if (st.is_tag(tag::Dance)) {
        an.set_bool(param::Dance, false);
    } else if (st.is_tag(tag::Action)) {
        an.set_bool(param::Pull, false);
        an.set_bool(param::Push, false);
        an.set_bool(param::Throw, false);
    } else if (st.is_tag(tag::StandUp)) {
        an.set_int(param::RandomM, 3);
        an.set_bool(param::StandUp, false);
    }
    end_combos(false);
    clear_evades_and_wall_runs();
}


} // namespace game
