/*
 * Drives the hero's walking, turning, jumping and evading. on_frame reads the keys and picks
 * moveState, and on_physics_step turns that state and the axes into pushes on the body. DoubleTap
 * and DoubleTapMobile start an evade, which sets isDoubleTap and so suspends ordinary control
 * until DoSwitch(false) or stop clears it. Delegates from the animator, the physics component and
 * the climber feed back through handlers subscribed in on_start, and named invokes end the short
 * lockouts.
 */
#include "game/legacy/hero_motor.h"

#include <cmath>

#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/ui/picture.h"
#include "game/legacy/guiskript_zaloha.h"
#include "game/legacy/hero_anim.h"
#include "game/legacy/hero_climb.h"
#include "game/legacy/hero_physic.h"
#include "game/shared/game_names.h"
#include "game/shared/pref_keys.h"

namespace game {

namespace {
// Degrees per second of a full look input before the speed and the sensitivity.
constexpr float kLookYawSpeed = 200.0f;
} // namespace

bool keyboard_double_tap(float gap, float tapSpeed) { return gap < tapSpeed; }
// Unlike the keyboard test this has a lower limit: with a tapSpeed of 0.5, a gap of 0.3 counts and
// one of 0.1 does not.
bool screen_double_tap(float gap, float tapSpeed) { return gap > 0.15f && gap < tapSpeed; }

NT_DESCRIBE(HeroMotor, nt::Component) {
    NT_FIELD(canMove);
    NT_FIELD(canStopFast);
    NT_FIELD(groundLayers);
    NT_FIELD(speed);
    NT_FIELD(sideSpeed);
    NT_FIELD(walkSpeed);
    NT_FIELD(sprintSpeed);
    NT_FIELD(mouseRotSpeed);
    NT_FIELD(jumpPower);
    NT_FIELD(groundDrag);
    NT_FIELD(airDrag);
    NT_FIELD(groundedOffsetRay);
    NT_FIELD(tapSpeed);
    NT_FIELD(obrazek);
    NT_ENUM(moveState, {"Normal", "Evade", "Walking", "Sprinting", "Sneaking", "Balancing", "CombatStance"});
    NT_STATE(grounded);
    NT_STATE(curSpeed);
    NT_STATE(getsSpeed);
    NT_STATE(isDoubleTap);
    NT_STATE(lastTapTime);
    NT_STATE(canJump);
    NT_STATE(drawBow);
    NT_STATE(kotoul);
    NT_STATE(swim);
    NT_STATE(SprintEneabled);
    NT_STATE(skok);
    NT_STATE(isAfterTap);
    NT_STATE(isAfterStop);
    b.method("DoubleTapMobile", &HeroMotor::DoubleTapMobile);
    b.method("enableLuk", &HeroMotor::enableLuk);
    b.method("enableKotoul", &HeroMotor::enableKotoul);
    b.method("kotoull", &HeroMotor::kotoull);
    b.method("deadGui", &HeroMotor::deadGui);
    b.method("afterSwitch", &HeroMotor::afterSwitch);
    b.method("jumpAgain", &HeroMotor::jumpAgain);
    b.method("jumpBlock", &HeroMotor::jumpBlock);
    b.method("stopCoolDown", &HeroMotor::stopCoolDown);
}

HeroAnim* HeroMotor::anim() const { return anim_.get(); }

guiskriptZaloha* HeroMotor::gui() const {
    HeroAnim* a = anim();
    return a ? a->controller() : nullptr;
}

float HeroMotor::axis(const char* name) const {
    if (guiskriptZaloha* g = gui()) return g->InputGetAxis(name);
    return world().input().axis(name);
}

// The other components are reached through the animator, so without one none of these
// subscriptions is made. Physics and climbing reports share DoReset.
void HeroMotor::on_start() {
    anim_ = object().get<HeroAnim>();
    body_ = object().get<nt::RigidBody>();
    if (!obrazek) obrazek = nt::ObjRef(world().find_with_tag("SprintButton"));
    auto reset = [this](const std::string& s) { DoReset(s); };
    if (HeroAnim* a = anim()) {
        a->doSpeedDel.subscribe([this](float v) { DoSetSpeed(v); });
        a->doSwitchDel.subscribe([this](bool b) { DoSwitch(b); });
        if (HeroPhysic* p = a->physic()) p->doPhysDel.subscribe(reset);
        if (HeroClimb* c = a->climber()) c->doClimbDel.subscribe(reset);
    }
}

// getsSpeed makes on_physics_step keep this speed instead of choosing one from moveState, and also
// holds back jumping.
void HeroMotor::DoSetSpeed(float v) {
    curSpeed = v;
    getsSpeed = true;
}

// HeroClimb sends "Ledge", "Edge" and "None" when a ledge jump starts, a hold is reached and the
// climb ends. Labels not listed here leave moveState as it is.
void HeroMotor::DoReset(const std::string& what) {
    if (what == "End" || what == "None" || what == "Edge" || what == "Ledge") moveState = MoveState::Normal;
}

// The rate is scaled by the frame time. A look input of 0.5 with mouseRotSpeed 1, the fallback
// sensitivity of 1.3 and a delta of 0.02 turns the hero by 2.6 degrees.
void HeroMotor::turn() {
    nt::World& w = world();
    const float yaw = w.input().axis(controls::HorizontalFreeLook) * mouseRotSpeed *
                      w.store().get_float(keys::HorizontalFreeLook, 1.3f) * w.clock().delta * kLookYawSpeed;
    if (yaw != 0) transform().rotate(nt::Vec3(0, yaw, 0), nt::Space::World);
}

void HeroMotor::on_frame() {
    nt::World& w = world();
    const nt::InputState& in = w.input();
    HeroAnim* a = anim();
    // 1. the on-screen sprint toggle
    if (in.button_released(nt::hash_name("Sprint"))) {
        SprintEneabled = !SprintEneabled;
        if (guiskriptZaloha* g = gui(); g && obrazek)
            if (nt::Picture* pic = obrazek->get<nt::Picture>(); pic && g->sprity.size() >= 2) {
                (void)pic;
                obrazek->set_name(SprintEneabled ? "SprintOn" : "SprintOff");
            }
        moveState = SprintEneabled ? MoveState::Sprinting : MoveState::Normal;
    }
    // 2. turning in water
    if (swim) turn();
    // 3.
    if (!canMove || isDoubleTap) return;
    // 4.
    if (!in.key_held(nt::Key::LeftShift)) {
        if (!swim) turn();
        DoubleTap();
    }
    // 5.
    if (moveState == MoveState::Balancing) return;
    // 6. move-state keys
    if (in.key_pressed(nt::Key::LeftShift) && grounded && moveState != MoveState::Sneaking) {
        moveState = moveState == MoveState::Sprinting ? MoveState::Normal : MoveState::Sprinting;
    } else if (in.key_pressed(nt::Key::X)) {
        moveState = moveState == MoveState::Walking ? MoveState::Normal : MoveState::Walking;
    } else if (in.key_pressed(nt::Key::V)) {
        const bool entering = moveState != MoveState::Sneaking;
        moveState = entering ? MoveState::Sneaking : MoveState::Normal;
        doSneakDel(entering);
    } else if (in.key_pressed(nt::Key::C)) {
        // The stance is chosen from mainState before doCombatDel lets subscribers react.
        moveState = a && a->mainState == HeroAnim::MainState::Combat ? MoveState::Normal : MoveState::CombatStance;
        doCombatDel();
    } else if (in.key_pressed(nt::Key::Q) && a && a->mainState != HeroAnim::MainState::Combat && !a->isWeaponDraw) {
        // Steps through the values 0 to 5 and wraps, so 5 is followed by 0. It is allowed outside
        // combat with no weapon drawn.
        int next = static_cast<int>(a->weaponState) + 1;
        if (next > 5) next = 0;
        a->weaponState = static_cast<HeroAnim::WeaponState>(next);
        doSwitchWeapDel();
    }
}

// Starts the roll in a fixed world direction. isAfterTap stays down until afterSwitch, which keeps
// HeroClimb from grabbing and on_physics_step from braking in the meantime.
void HeroMotor::evade(const std::string& key, const nt::Vec3& dir) {
    evadeDir = dir;
    lastKey = key;
    doEvadeDel(key);
    kotoul = true;
    // Without the cancel, a timer left from an earlier roll would clear kotoul before the 1.3 s
    // are over.
    cancel_invoke("enableKotoul");
    invoke("enableKotoul", 1.3f);
    isDoubleTap = true;
    moveState = MoveState::Evade;
    isAfterTap = false;
}

void HeroMotor::DoubleTap() {
    nt::World& w = world();
    const nt::InputState& in = w.input();
    if (!(in.key_pressed(nt::Key::W) || in.key_pressed(nt::Key::S) || in.key_pressed(nt::Key::A) ||
          in.key_pressed(nt::Key::D)))
        return;
    HeroAnim* a = anim();
    if (a) a->actionState = HeroAnim::ActionState::None;
    // Returns before lastTapTime is stored, so a press during utok2 does not count as the first of
    // a pair.
    if (a && a->utok2) return;
    const float now = static_cast<float>(w.clock().time);
    // The gap runs between any two of the four keys, and the direction comes from what is held
    // now, forward or back before sideways. With W still down, a quick D evades forward. Opposite
    // keys cancel out and give no evade.
    if (keyboard_double_tap(now - lastTapTime, tapSpeed)) {
        const float v = (in.key_held(nt::Key::W) ? 1.0f : 0.0f) - (in.key_held(nt::Key::S) ? 1.0f : 0.0f);
        const float h = (in.key_held(nt::Key::D) ? 1.0f : 0.0f) - (in.key_held(nt::Key::A) ? 1.0f : 0.0f);
        const nt::Transform& t = transform();
        if (v < 0) evade("S", -t.forward());
        else if (v > 0) evade("W", t.forward());
        else if (h < 0) evade("A", -t.right());
        else if (h > 0) evade("D", t.right());
    }
    lastTapTime = now;
}

void HeroMotor::DoubleTapMobile(const std::string& direction) {
    HeroAnim* a = anim();
    if (a && a->mainState == HeroAnim::MainState::Climbing) return;
    if (a) a->actionState = HeroAnim::ActionState::None;
    const float now = static_cast<float>(world().clock().time);
    if ((a && a->utok2) || kotoul) {
        // A refused tap still counts as the first of the next pair, unlike on the keyboard.
        lastTapTime = now;
        return;
    }
    if (screen_double_tap(now - lastTapTime, tapSpeed)) {
        // drawBow goes up for a double tap in any direction and enableLuk lowers it after 2 s; the
        // cancel restarts that time.
        drawBow = true;
        cancel_invoke("enableLuk");
        invoke("enableLuk", 2);
        const nt::Transform& t = transform();
        if (direction == "dozadu") evade("S", -t.forward());
        else if (direction == "dopredu") evade("W", t.forward());
        else if (direction == "doprava") evade("D", t.right());
        else if (direction == "doleva") evade("A", -t.right());
    }
    lastTapTime = now;
}

// Passing false ends the evade, but isAfterTap returns 0.2 s later through afterSwitch. Each call
// restarts that delay.
void HeroMotor::DoSwitch(bool b) {
    isDoubleTap = b;
    isAfterTap = false;
    cancel_invoke("afterSwitch");
    invoke("afterSwitch", 0.2f);
}

void HeroMotor::afterSwitch() {
    HeroAnim* a = anim();
    moveState = a && a->mainState == HeroAnim::MainState::Combat ? MoveState::CombatStance : MoveState::Normal;
    isAfterTap = true;
}

// Makes the same choice as the C key, without calling doCombatDel.
void HeroMotor::utok() {
    HeroAnim* a = anim();
    moveState = a && a->mainState == HeroAnim::MainState::Combat ? MoveState::Normal : MoveState::CombatStance;
}

void HeroMotor::enableKotoul() { kotoul = false; }
void HeroMotor::kotoull() { kotoul = false; }
void HeroMotor::enableLuk() { drawBow = false; }
void HeroMotor::deadGui() {
    if (guiskriptZaloha* g = gui()) g->dead();
}
void HeroMotor::stopCoolDown() { isAfterStop = true; }
void HeroMotor::jumpAgain() { canJump = true; }
void HeroMotor::jumpBlock() {
    canJump = false;
    invoke("jumpAgain", 0.7f);
}

void HeroMotor::stop() {
    // HeroClimb::begin calls this with the body already kinematic; then just the evade is cleared.
    if (nt::RigidBody* b = body_.get(); b && !b->kinematic()) b->set_velocity(nt::Vec3(0.0f));
    isDoubleTap = false;
    evadeDir = nt::Vec3(0.0f);
}

void HeroMotor::Jump() {
    nt::RigidBody* b = body_.get();
    if (!b) return;
    nt::Vec3 v = b->velocity();
    // Adds a nudge of 0.4 along the current motion: a velocity of (3, 0, 4) gives (0.24, 0, 0.32).
    // The length test avoids normalizing a zero vector.
    const nt::Vec3 along = glm::length(v) > 1e-4f ? glm::normalize(v) / 2.5f : nt::Vec3(0.0f);
    b->add_force(jumpPower * transform().up() + along, nt::ForceMode::VelocityChange);
    doJumpDel();
    // Jumps may repeat for 0.7 s, then rest for 0.7 s.
    if (!is_invoking("jumpBlock") && !is_invoking("jumpAgain")) invoke("jumpBlock", 0.7f);
}

void HeroMotor::on_physics_step() {
    nt::World& w = world();
    const nt::InputState& in = w.input();
    nt::RigidBody* b = body_.get();
    const nt::Transform& t = transform();
    HeroAnim* a = anim();

    // 1. the ground under the hero
    nt::RaycastHit hit;
    nt::CastFilter filter(static_cast<nt::LayerMask>(groundLayers));
    // The ray starts close to the hero, so his own collider must not count as ground.
    filter.ignore_body = b;
    grounded = nt::physics(w).raycast(t.position() - t.up() * groundedOffsetRay, -t.up(), groundedDistance, &hit, filter);
    groundLayer = grounded && hit.object ? hit.object->layer() : -1;
    // The ground test comes before this return, because HeroClimb asks for Grounded() while the
    // body is kinematic.
    if (!b || b->kinematic()) return;

    if (grounded && canMove) {
        nt::Vec3 move(0.0f);
        if (isDoubleTap) {
            if (glm::length(evadeDir) > 1e-4f)
                b->add_force(glm::normalize(evadeDir) * 0.7f, nt::ForceMode::VelocityChange);
        } else {
            const float v = axis("Vertical");
            const float h = axis("Horizontal");
            nt::Vec3 fwd = t.forward();
            // Forward and the normal are 90 degrees apart on level ground and 60 on a 30 degree
            // descent. Below 68, a descent steeper than 22 degrees, the push is tilted down to
            // keep the hero on the slope.
            if (nt::angle_degrees(t.forward(), hit.normal) < 68.0f) fwd = t.forward() - t.up();
            move = v * fwd + h * t.right();
            if (!getsSpeed) {
                if (in.button_held(controls::Jump) && canJump) Jump();
                if (skok && canJump) {
                    Jump();
                } else {
                    curSpeed = (moveState == MoveState::Walking || moveState == MoveState::Sneaking) ? walkSpeed
                               : moveState == MoveState::Sprinting                                    ? sprintSpeed
                                                                                                      : speed;
                }
                // The later line wins: back and sideways together use sideSpeed in Normal, but
                // walkSpeed while sprinting.
                if (v < 0) curSpeed = walkSpeed;
                if (h != 0 && moveState == MoveState::Normal) curSpeed = sideSpeed;
            }
            if (glm::length(move) > inputThreshold) {
                // Normalizing keeps diagonals from being faster. The push is added every physics
                // step, so the drag set below limits the final speed.
                b->add_force(glm::normalize(move) * curSpeed, nt::ForceMode::VelocityChange);
                const bool wNow = in.key_held(nt::Key::W);
                // Letting go of W while there is still movement input postpones the hard stop by
                // 0.7 s, so the hero can glide out.
                if (wHeld_ && !wNow && canStopFast) {
                    isAfterStop = false;
                    cancel_invoke("stopCoolDown");
                    invoke("stopCoolDown", 0.7f);
                }
                wHeld_ = wNow;
            } else if (!in.button_held(controls::Jump) && isAfterTap && isAfterStop) {
                nt::Vec3 vel = b->velocity();
                // The vertical part is kept so that the stop does not interrupt a fall.
                b->set_velocity(nt::Vec3(0, vel.y, 0));
            }
        }
        // Balance beams of the climb layer.
        const bool beam = groundLayer == layers::Climbable;
        // Reports changes, not every step. This runs while grounded and able to move, so a jump
        // off a beam leaves balancing in force until the next landing.
        if (beam && !wasBalancing_) {
            moveState = MoveState::Balancing;
            doBalanceDel(true);
        } else if (!beam && wasBalancing_) {
            doBalanceDel(false);
            moveState = MoveState::Normal;
        }
        wasBalancing_ = beam;
        b->set_drag(groundDrag);
    } else {
        b->set_drag(airDrag);
    }
    // Comes last, so a speed from DoSetSpeed lasts at least one full step, and longer while Fire1
    // is held.
    if (!in.button_held(nt::hash_name("Fire1"))) getsSpeed = false;
    (void)a;
}

} // namespace game
