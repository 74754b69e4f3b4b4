// Water: entering and leaving a water volume, the swim handler, buoyancy and the body's pitch
// when the camera looks down into the water (shared with flying).
#include "engine/anim/anim_system.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/hero/hero_anim_ids.h"
#include "game/hero/hero_ctrl.h"
#include "game/hero/weapon_loadout.h"

namespace game {

using namespace hero_anim;

namespace {

constexpr std::string_view kWaterTrigger = "WaterTrigger";
constexpr float kEntrySink = 5.0f;
constexpr float kSwimGroundDistance = 1.65f;
constexpr float kHolsterBowAt = 0.6f;
constexpr float kHolsterMeleeAt = 0.3f;
constexpr float kTurnFactor = 55.0f;
constexpr float kFloatRate = 2.0f;
constexpr float kSwimWallProbe = 2.5f;
constexpr float kSwimVaultLaunch = 7.0f;
constexpr std::size_t kSplashSound = 1;
// Pitch of the body after the camera: level at 90 degrees between the camera's forward and the
// hero's up, at most kMaxPitch when the camera looks straight down.
constexpr float kLevelAngle = 90.0f;
constexpr float kMaxPitch = 60.0f;
constexpr float kMinShownPitch = 5.0f;

bool has_controller(nt::World& w, const std::string& name) {
    nt::AnimSystem* anims = w.subsystem<nt::AnimSystem>();
    return anims && !name.empty() && anims->has_controller(w, name);
}

} // namespace

bool HeroCtrl::is_water(const nt::Collider& other) { return other.object().name() == kWaterTrigger; }

// Each of the hero's colliders reports the volume: the hero enters with the first and leaves
// with the last.
void HeroCtrl::water_entered(nt::Collider& water) {
    if (waterOverlaps++ > 0) return;
    if (!canSwim || baseState == BaseState::Climb || baseState == BaseState::PhysX) return;
    nt::World& w = world();
    // 1.
    if (nt::AudioSource* src = audio.get(); src && !src->is_playing() && kSplashSound < zvuk.size() && !zvuk[kSplashSound].empty())
        src->play_one_shot(zvuk[kSplashSound]);
    // 2.
    const nt::Bounds bounds = water.bounds();
    distY = bounds.empty() ? water.transform().position().y : bounds.max.y;
    // 3.
    if (nt::RigidBody* b = body()) {
        b->set_gravity(false);
        b->set_velocity(-nt::kUp * kEntrySink);
    }
    // 4.
    if (has_controller(w, animCtrl.swim) && swap_controller(animCtrl.swim)) {
        start_routine(JustHolster());
        baseState = BaseState::Swim;
    }
    // 5.
    if (!SplashPrefab.empty()) w.spawn(SplashPrefab.view(), transform().position(), nt::Quat(1, 0, 0, 0));
}

void HeroCtrl::water_left() {
    if (waterOverlaps > 0 && --waterOverlaps > 0) return;
    if (!canSwim || baseState == BaseState::Climb || baseState == BaseState::PhysX) return;
    weaponState = WeaponState::Unarmed;
    WallLowSwim = false;
    distY = 0;
    mX = 0;
    nt::RigidBody* b = body();
    if (b) b->set_gravity(true);
    if (!has_controller(world(), animCtrl.baseC)) return;
    if (b) b->set_drag(baseDrag);
    // Out over the bank the vault has already put the ground controller back: it plays on.
    nt::Animator* an = animator();
    if (an && an->controller != animCtrl.baseC) swap_controller(animCtrl.baseC);
    baseState = BaseState::Base;
}

void HeroCtrl::_Swim() {
    nt::Animator& an = *animator();
    nt::World& w = world();
    const float dt = w.clock().delta;
    st = an.current_state(0);
    // 1.
    groundedDistance = kSwimGroundDistance;
    // 2. the weapon goes away
    using P = WeaponLoadout::Piece;
    if (weaponState == WeaponState::Bow) {
        an.set_bool(param::NoHolster, false);
        start_routine(DrawHolster(kHolsterBowAt, loadout_ref(static_cast<int>(P::BowHolster)),
                                  loadout_ref(static_cast<int>(P::BowHand))));
        an.set_bool(param::Bow, false);
        weaponState = WeaponState::Unarmed;
        BowReady(false);
        bow = false;
    } else if (weaponState == WeaponState::Sword) {
        an.set_bool(param::NoHolster, false);
        start_routine(DrawHolster(kHolsterMeleeAt, loadout_ref(static_cast<int>(P::MeleeHolster)),
                                  loadout_ref(static_cast<int>(P::MeleeHand))));
        an.set_bool(param::Sword, false);
        weaponState = WeaponState::Unarmed;
        sword = false;
    }
    // 3. a climb request takes a hold within reach
    if (doClimb) {
        if (!canClimb) return;
        CheckClimb();
        if (climbState != ClimbState::None && has_controller(w, animCtrl.climb) && swap_controller(animCtrl.climb)) {
            baseState = BaseState::Climb;
            WallLowSwim = true;
            animator()->set_bool(param::Grounded, true);
            grounded = true;
            Swim = false;
            mX = 0;
            return;
        }
    }
    // 4.
    if (sword) sword = false;
    else if (bow) bow = false;
    nTime = 0;
    ProtiSkluz();
    // 5. buoyancy
    nt::Transform& t = transform();
    const float d = distY - t.position().y;
    Floating(d, liftVector);
    an.set_float(param::WaterLevel, d);
    nt::RigidBody* b = body();
    if (b) b->set_drag(waterDrag);
    // 6.
    if (mX != 0) {
        const float degrees = mX * w.clock().fixed_step * diveRotSpeed * kTurnFactor;
        t.set_rotation(glm::normalize(glm::angleAxis(glm::radians(degrees), t.up()) * t.rotation()));
    }
    // 7. swimming
    if (h != 0 || v != 0) {
        const nt::Vec3 right = t.right(), fwd = t.forward();
        if (d >= offsetToSurf) {
            const nt::Object* c = cam.get();
            const nt::Vec3 ahead = NotDive || !c ? fwd : c->transform().forward();
            const nt::Vec3 dir = right * h + ahead * v;
            swimInput = dir;
            if (b && glm::length(dir) > 1e-5f) b->set_velocity(glm::normalize(dir) * swimSpeed);
        } else if (grounded) {
            const nt::Vec3 dir = right * h + fwd * v;
            if (b && glm::length(dir) > 1e-5f) b->set_velocity(glm::normalize(dir) * swimSpeed);
        } else {
            Floating(d, right * h + fwd * v + liftVector);
            WallLowSwim = false;
        }
    }
    (void)dt;
    // 8. a wall at the water's edge lets him vault out
    nasobekWall = kSwimWallProbe;
    jumpHeight = kSwimVaultLaunch;
    Swim = true;
    WallGround();
}

// Below the hover depth the hero rises, above it he sinks: the vertical part of `lift` is
// reversed at or above the hover depth (the rest, a stroke along the surface, is kept).
void HeroCtrl::Floating(float distToSurf, nt::Vec3 liftVec) {
    nt::RigidBody* b = body();
    if (!b) return;
    if (distToSurf <= offsetToSurf) liftVec.y = -liftVec.y;
    b->set_velocity(nt::lerp_clamped(b->velocity(), liftVec, kFloatRate * world().clock().delta));
}

void HeroCtrl::on_after_animation() {
    if (baseState == BaseState::Swim && canSwim) DiveRotation(diveRotSpeed);
    else if (baseState == BaseState::Fly && canFly) DiveRotation(flyRotSpeed);
    else curAngle = 0;
}

void HeroCtrl::DiveRotation(float speed) {
    const nt::Object* c = cam.get();
    nt::Object* hip = rootB.get();
    if (!c || !hip) return;
    float a = nt::angle_degrees(c->transform().forward(), transform().up());
    a = std::min(a - kLevelAngle, kMaxPitch);
    curAngle = nt::lerp_clamped(curAngle, grounded ? 0.0f : a, world().clock().delta * speed);
    if (curAngle <= kMinShownPitch) return;
    // our hip bone's up runs along the spine: the pitch turns about its right
    nt::Transform& ht = hip->transform();
    ht.set_local_rotation(glm::normalize(ht.local_rotation() * glm::angleAxis(glm::radians(curAngle), nt::Vec3(1, 0, 0))));
}

} // namespace game
