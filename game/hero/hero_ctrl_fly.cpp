// Flying (a debug mode on key Z): taking off, the fly handler and landing back on foot.
#include "engine/anim/anim_system.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/hero/hero_anim_ids.h"
#include "game/hero/hero_ctrl.h"

namespace game {

using namespace hero_anim;

namespace {

constexpr float kTakeOffSpeed = 5.0f;
constexpr float kTurnFactor = 55.0f;
constexpr float kGroundPushAfter = 0.6f; // seconds on the ground before he bounces off
constexpr float kGroundPush = 22.0f;

// A missing animation subsystem or an empty name counts as no controller, so callers skip the
// swap.
bool has_controller(nt::World& w, const std::string& name) {
    nt::AnimSystem* anims = w.subsystem<nt::AnimSystem>();
    return anims && !name.empty() && anims->has_controller(w, name);
}

} // namespace

// From the ground handler on key Z; false ends the frame.
bool HeroCtrl::start_fly() {
    // False makes base_request() end the ground handler's frame before any moves.
    if (!canFly) return false;
    nt::RigidBody* b = body();
    if (b) {
        b->set_gravity(false);
        b->set_velocity(nt::kUp * kTakeOffSpeed);
    }
    animator()->set_bool(param::Jump, true);
    // The state changes only once the swap succeeds; base_request() then sees Fly and stops the
    // ground handler.
    if (has_controller(world(), animCtrl.fly) && swap_controller(animCtrl.fly)) {
        start_routine(JustHolster());
        baseState = BaseState::Fly;
    }
    return true;
}

void HeroCtrl::_Fly() {
    nt::Animator& an = *animator();
    nt::World& w = world();
    st = an.current_state(0);
    nt::RigidBody* b = body();
    nt::Transform& t = transform();
    // 1.
    if (b) b->set_drag(flyDrag);
    if (mX != 0) {
        const float degrees = mX * w.clock().fixed_step * diveRotSpeed * kTurnFactor;
        // Multiplying on the left turns him about his own current up axis; normalizing keeps
        // rounding errors from building up in the quaternion.
        t.set_rotation(glm::normalize(glm::angleAxis(glm::radians(degrees), t.up()) * t.rotation()));
    }
    // 2. key Z again lands
    if (doFly) {
        if (b) b->set_gravity(true);
        if (has_controller(w, animCtrl.baseC)) {
            if (b) b->set_drag(baseDrag);
            swap_controller(animCtrl.baseC);
            baseState = BaseState::Base;
            return;
        }
    }
    // 3.
    if (h == 0 && v == 0) return;
    // 4.
    const nt::Object* c = cam.get();
    // Forward input follows the camera's pitch, so looking up climbs and looking down dives;
    // strafing stays on the hero's right.
    const nt::Vec3 dir = t.right() * h + (c ? c->transform().forward() : t.forward()) * v;
    // 5.
    if (grounded) {
        // Counts only grounded frames with movement input, as the return above skips the rest.
        groundTime += w.clock().delta;
        if (groundTime > kGroundPushAfter) {
            // At 0.65 s the push is 22 * 0.65 = 14.3; the cap holds it to 22 after a very long
            // frame.
            if (b) b->set_velocity(nt::kUp * kGroundPush * std::min(groundTime, 1.0f));
            groundTime = 0;
        }
    } else if (b && glm::length(dir) > 1e-5f) {
        // Normalizing gives flySpeed for slight and diagonal input alike; the length test keeps a
        // near-zero vector from becoming NaN.
        b->set_velocity(glm::normalize(dir) * flySpeed);
    }
}

} // namespace game
