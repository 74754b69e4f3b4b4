// Anti-slide friction, the wall probes in front of the hero (vaults over low and medium walls,
// the push poses, stopping an evasion at a wall), leaving the water at a wall, and wall runs
// with their cool-down.
#include "engine/anim/anim_system.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/hero/hero_anim_ids.h"
#include "game/hero/hero_ctrl.h"
#include "game/shared/game_names.h"

namespace game {

using namespace hero_anim;

namespace {

constexpr float kStickMoves = 0.3f;     // stick travel that counts as moving
constexpr float kSlideSpeed = -0.05f;   // vertical speed of an idle hero sliding down
constexpr float kIdleFriction = 3.0f;
constexpr float kPushRayHeight = 0.3f;
constexpr float kMediumProbeHeight = 1.0f;
constexpr float kLowProbeHeight = 0.6f;
constexpr float kProbeFactor = 1.6f;     // probe length in capsule radii
constexpr float kPushProbeFactor = 4.6f; // while pushing: past the pushed object
constexpr float kEvadeProbeFactor = 2.5f;
constexpr float kMediumLaunch = 5.5f;
constexpr float kLowLaunch = 4.6f;
constexpr float kWallRunMinStick = 0.2f;
constexpr float kWallRunRayHeight = 1.0f;
constexpr float kWallRunReach = 0.2f;   // beyond the capsule radius
constexpr float kWallRunLift = 3.0f;
constexpr float kWallRunShare = 0.25f;  // share of the cool-down a run may last

} // namespace

bool HeroCtrl::moving_stick() const { return v > kStickMoves || h > kStickMoves || h < -kStickMoves || v < -kStickMoves; }

bool HeroCtrl::probe(const nt::Vec3& origin, const nt::Vec3& dir, float length, int mask, nt::RaycastHit* out) {
    nt::CastFilter filter(static_cast<nt::LayerMask>(mask));
    filter.ignore_body = body();
    return nt::physics(world()).raycast(origin, dir, length, out, filter);
}

// A moving hero has no friction; an idle one that slides for a second gets a grip.
void HeroCtrl::ProtiSkluz() {
    nt::CollisionCapsule* c = col.get();
    const nt::Animator* an = animator();
    if (moving_stick() || (an && an->current_state(0).is_tag(tag::Evade))) {
        if (c && c->dynamic_friction != 0) c->set_dynamic_friction(0);
        return;
    }
    if (vertical_velocity() < kSlideSpeed) {
        time -= world().clock().delta;
        if (time <= 0) {
            if (c) c->set_dynamic_friction(kIdleFriction);
            time = 1;
        }
    }
}

void HeroCtrl::WallGround() {
    nt::Animator& an = *animator();
    const nt::Transform& t = transform();
    const nt::Vec3 pos = t.position(), up = t.up(), fwd = t.forward();
    const float radius = col ? col->radius : 0.35f;
    const bool moving = moving_stick();

    // 1. the pushable object in front
    nt::RaycastHit hit;
    const bool sees_push = probe(pos + up * kPushRayHeight, fwd, radius * 2, -1, &hit) && hit.object &&
                           hit.object->has_tag(tags::Push);
    if (sees_push && Push) {
        show_switch_button(true);
        if (PushObjectBool) {
            nasobekRadius = kPushProbeFactor;
            an.set_int(param::HandLow, wallHigh || wallLow ? 2 : 1);
            push_sound(moving);
        }
    } else if (Push && !PushObjectBool) {
        show_switch_button(false);
        nasobekRadius = kProbeFactor;
        stop_push_sound();
    }

    // 2.
    const bool evading = st.is_tag(tag::Evade);
    if (v < kStickMoves && !evading) {
        an.set_bool(param::WallLow, false);
        an.set_bool(param::WallHigh, false);
        return;
    }

    // 3. three probes, each using the results just computed
    const bool highHit = probe(pos + up * nasobekWall, fwd, radius * nasobekRadius, wallRunLayers);
    wallHigh = highHit && !wallLow;
    const bool mediumHit = probe(pos + up * kMediumProbeHeight, fwd, radius * kProbeFactor, wallRunLayers);
    wallMedium = mediumHit && !wallHigh;
    const bool lowHit = probe(pos + up * kLowProbeHeight, fwd, radius * nasobekRadius, wallRunLayers);
    wallLow = lowHit && !wallMedium && !wallHigh;

    // 4. an evasion stops at the wall
    if (evading) {
        nasobekRadius = kEvadeProbeFactor;
        if (wallHigh || wallMedium || wallLow) an.set_bool(param::wallStop, true);
        return;
    }

    // 5. vault
    if (!PushObjectBool) {
        nasobekRadius = kProbeFactor;
        an.set_bool(param::wallStop, false);
    }
    if (wallLow || wallMedium || doJumpDown) {
        if (PushObjectBool) {
            an.set_bool(param::WallHigh, wallLow);
        } else {
            an.set_int(param::RandomM, world().random().range(0, 2));
            an.set_bool(param::ClimbLegde, true);
            const float launch = wallMedium ? kMediumLaunch : wallLow ? kLowLaunch : 0.0f;
            if (launch > 0) {
                if (Swim) noSwim();
                else jumpHeight = launch;
                if (nt::RigidBody* b = body()) b->set_velocity(up * jumpHeight);
            }
        }
    }

    // 6.
    an.set_bool(param::WallLow, wallMedium || wallLow);
    if (wallLow) return;
    an.set_bool(param::WallHigh, wallHigh);
}

// Out of the water onto the bank: back on the ground controller, grounded by decree until the
// hero leaves the water volume.
void HeroCtrl::noSwim() {
    if (!canSwim || baseState == BaseState::Climb || baseState == BaseState::PhysX) return;
    distY = 0;
    nt::RigidBody* b = body();
    if (b) b->set_gravity(true);
    nt::AnimSystem* anims = world().subsystem<nt::AnimSystem>();
    if (!anims || animCtrl.baseC.empty() || !anims->has_controller(world(), animCtrl.baseC)) return;
    if (b) b->set_drag(baseDrag);
    swap_controller(animCtrl.baseC);
    baseState = BaseState::Base;
    WallLowSwim = true;
    nt::Animator& an = *animator();
    an.set_bool(param::WallLow, true);
    an.set_bool(param::ClimbLegde, true);
    an.set_bool(param::Grounded, true);
}

void HeroCtrl::WallRun() {
    if (!canWallRun || v < kWallRunMinStick) return;
    nt::Animator& an = *animator();
    const nt::Transform& t = transform();
    const nt::Vec3 up = t.up(), fwd = t.forward(), right = t.right();
    const nt::Vec3 origin = t.position() + up * kWallRunRayHeight;
    const float reach = (col ? col->radius : 0.35f) + kWallRunReach;

    // 1.
    const bool left = probe(origin, glm::normalize(-right + fwd / 4.0f), reach, wallRunLayers);
    const bool rightHit = probe(origin, glm::normalize(right + fwd / 4.0f), reach, wallRunLayers);
    const bool front = probe(origin, fwd, reach, wallRunLayers);

    // 2.
    nt::RigidBody* b = body();
    if (an.in_transition(0) || !b || b->kinematic()) return;

    // 3. and 4.
    nt::NameId chosenParam = 0, chosenState = 0;
    if (left) {
        chosenParam = param::WallRunL;
        chosenState = state::RunL;
    } else if (rightHit) {
        chosenParam = param::WallRunR;
        chosenState = state::RunR;
    } else if (front) {
        b->set_velocity(fwd / 2.0f);
        chosenParam = param::WallRunUp;
        chosenState = state::RunUp;
    } else {
        an.set_bool(param::WallRunL, false);
        an.set_bool(param::WallRunR, false);
        an.set_bool(param::WallRunUp, false);
        return;
    }
    if (left || rightHit) b->set_velocity(fwd * std::fabs(v) + up * kWallRunLift);

    // 5.
    if (!an.current_state(0).is_name(chosenState)) {
        an.set_bool(chosenParam, true);
        start_routine(WallRunCoolDown(coolDownSec_WallRun));
    }

    // 6.
    if (doJumpDown) an.set_bool(param::Jump, true);
    an.set_bool(param::WallRunL, left);
    an.set_bool(param::WallRunR, rightHit);
    an.set_bool(param::WallRunUp, front);
}

// A run lasts a quarter of the cool-down; the next is possible a cool-down after that.
nt::Routine HeroCtrl::WallRunCoolDown(float sec) {
    canWallRun = true;
    co_await nt::wait_seconds(sec * kWallRunShare);
    canWallRun = false;
    if (nt::Animator* an = animator()) {
        an->set_bool(param::WallRunL, false);
        an->set_bool(param::WallRunR, false);
        an->set_bool(param::WallRunUp, false);
    }
    co_await nt::wait_seconds(sec);
    canWallRun = true;
}

} // namespace game
