/*
 * Moves the hero through water volumes. Entering a trigger with the expected name records the
 * surface height, stops the motor and turns gravity off; leaving it gives them back unless a
 * ragdoll is active. In between, each physics step holds him near the surface and turns input into
 * acceleration, and after the animation the root bone is tilted to match the camera. Climbing
 * suspends both, while a ragdoll gets its own buoyancy and tells HeroPhysic when to end.
 */
#include "game/legacy/hero_swim.h"

#include <cmath>
#include <cstdio>
#include <random>

#include "engine/audio/audio_source.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/legacy/guiskript_zaloha.h"
#include "game/legacy/hero_anim.h"
#include "game/legacy/hero_climb.h"
#include "game/legacy/hero_motor.h"
#include "game/legacy/hero_physic.h"
#include "game/legacy/legacy_util.h"
#include "game/shared/game_names.h"

namespace game {

namespace {

// Compares the printed text, not the difference: 1.596 and 1.604 both print 1.60 and match, while
// 1.604 and 1.606 don't.
bool same_two_decimals(float a, float b) {
    char x[32], y[32];
    std::snprintf(x, sizeof x, "%.2f", a);
    std::snprintf(y, sizeof y, "%.2f", b);
    return std::string_view(x) == std::string_view(y);
}

} // namespace

int surface_push(float depth, float offsetToSurf, bool grounded) {
    if (same_two_decimals(depth, offsetToSurf)) return 0;
    if (depth > offsetToSurf) return 1;
    // A hero standing in shallow water isn't pushed into the ground. With an offset of 1.6, a
    // depth of 1.2 gives -1 afloat but 0 when grounded.
    return grounded ? 0 : -1;
}

NT_DESCRIBE(HeroSwim, nt::Component) {
    NT_FIELD(canSwim);
    NT_FIELD(swimSpeed);
    NT_FIELD(rotationSpeed);
    NT_FIELD(waterDrag);
    NT_FIELD(offsetToSurf);
    NT_FIELD(rootB);
    NT_FIELD(surfSplash);
    NT_FIELD(AudioClips);
    NT_FIELD(splash);
    NT_STATE(isSwimming);
    NT_STATE(distY);
    NT_STATE(curAngle);
    NT_STATE(plavat);
    NT_STATE(dopredu);
    NT_STATE(dostran);
}

HeroAnim* HeroSwim::anim() const { return object().get<HeroAnim>(); }

nt::Vec3 HeroSwim::camera_forward() const {
    if (nt::Object* cam = world().find_with_tag(tags::MainCamera)) return cam->transform().forward();
    return transform().forward();
}

void HeroSwim::on_start() {
    liftVector = nt::Vec3(0, 2, 0);
    if (!rootB) rootB = nt::ObjRef(legacy::find_named(object(), "root"));
    // An effect spawned here stays hidden until he enters the water.
    if (!surfSplash) {
        if (nt::Object* s = world().spawn("FX_WaterSurf")) surfSplash = nt::ObjRef(s);
    }
    if (nt::Object* s = surfSplash.get()) s->set_active(false);
}

void HeroSwim::on_trigger_enter(nt::Collider& other) {
    if (!canSwim || other.object().name() != "WaterTrigger") return;
    nt::World& w = world();
    isSwimming = true;
    // The top of the volume's bounds serves as the water surface.
    distY = other.bounds().max.y;
    if (HeroMotor* m = object().get<HeroMotor>()) {
        m->stop();
        m->canMove = false; // the water moves him now; the exit frees the motor again
        m->swim = true;
    }
    // The surface forces take over from gravity, which would otherwise keep pulling him down.
    if (nt::RigidBody* b = object().get<nt::RigidBody>()) b->set_gravity(false);
    const nt::Vec3 p = transform().position();
    w.spawn("FX_Splash", nt::Vec3(p.x, distY, p.z), nt::Quat(1, 0, 0, 0));
    if (nt::Object* s = surfSplash.get()) s->set_active(true);
    if (!AudioClips.empty())
        if (nt::AudioSource* a = object().get<nt::AudioSource>()) a->play_one_shot(AudioClips[0]);
    if (!splash.name.empty()) w.spawn(splash.name, p, nt::Quat(1, 0, 0, 0));
}

void HeroSwim::on_trigger_exit(nt::Collider& other) {
    // canSwim isn't asked here, so switching it off in the water still lets him leave the swimming
    // state.
    if (other.object().name() != "WaterTrigger") return;
    isSwimming = false;
    distY = 0;
    HeroPhysic* ph = object().get<HeroPhysic>();
    HeroClimb* c = object().get<HeroClimb>();
    if (!(ph && ph->isRagdoll)) {
        if (HeroMotor* m = object().get<HeroMotor>()) {
            // During a climb canMove is left alone, since the climb is still moving him.
            if (!(c && c->isClimbing)) m->canMove = true;
            m->swim = false;
        }
        if (nt::RigidBody* b = object().get<nt::RigidBody>()) b->set_gravity(true);
    }
    if (nt::Object* s = surfSplash.get()) s->set_active(false);
}

void HeroSwim::on_physics_step() {
    if (!isSwimming) return;
    HeroClimb* climb = object().get<HeroClimb>();
    if (climb && climb->isClimbing) return;
    nt::World& w = world();
    nt::RigidBody* b = object().get<nt::RigidBody>();
    if (!b) return;
    const float dt = w.clock().fixed_step;
    HeroPhysic* ph = object().get<HeroPhysic>();
    HeroMotor* m = object().get<HeroMotor>();
    const bool grounded = m && m->Grounded();
    b->set_drag(waterDrag);

    // float at the surface
    const nt::Vec3 p = transform().position();
    const float d = std::abs(distY - p.y);
    if (ph && ph->isRagdoll) {
        // The fixed seed makes the tumbling torques follow the same sequence in each run.
        static thread_local std::mt19937 rng(5);
        std::uniform_real_distribution<float> u(-1, 1);
        for (nt::RigidBody* rb : object().get_all_in_children<nt::RigidBody>(true)) {
            if (rb == b) continue;
            rb->set_drag(waterDrag);
            // Lifts each bone body with an acceleration of 6.
            rb->add_force(3.0f * liftVector, nt::ForceMode::Acceleration);
            rb->add_torque(nt::Vec3(u(rng), u(rng), u(rng)) * 30.0f);
        }
        if (nt::Object* r = rootB.get())
            if (const nt::RigidBody* rb = r->get<nt::RigidBody>(); rb && glm::dot(rb->velocity(), rb->velocity()) < 0.001f)
                ph->end = true;
        // A limp body neither steers nor reports swimming.
        return;
    }
    // The push up accelerates by 2, the push down by 3.
    const int push = surface_push(d, offsetToSurf, grounded);
    if (push > 0) b->add_force(liftVector, nt::ForceMode::Acceleration);
    else if (push < 0) b->add_force(-1.5f * liftVector, nt::ForceMode::Acceleration);
    nt::Vec3 v = b->velocity();
    // Above a speed of about 2.45 (the root of 6) the velocity eases towards length 1. With a step
    // of 0.02 a speed of 3 drops to 2.84.
    if (glm::dot(v, v) > 6) b->set_velocity(nt::lerp_clamped(v, glm::normalize(v), dt * 4));
    if (nt::Object* s = surfSplash.get()) s->transform().set_position(nt::Vec3(p.x, distY, p.z));

    // swim
    const nt::InputState& in = w.input();
    const float kv = in.axis(controls::Vertical), kh = in.axis(controls::Horizontal);
    // plavat alone is enough to get in, so the camera can make him dive while both arrows are at
    // 0.
    if (kv != 0 || kh != 0 || plavat) {
        const nt::Vec3 cf = camera_forward();
        // Measured from straight up: 90 is a level view and 180 looks straight down.
        const float a = std::nearbyint(nt::angle_degrees(cf, transform().up()));
        // The sum is normalized below, so this bends the direction and adds no strength. With drag
        // 1.4 it is -2.8 in y; with full forward input the result points about 0.94 down and 0.34
        // ahead.
        diveVec = a > 140 ? -liftVector * waterDrag : nt::Vec3(0.0f);
        // The on-screen arrows steer; without them the keyboard's axes do (the arrows alone
        // would leave a keyboard player only able to dive).
        const float fwd = plavat ? dopredu : kv;
        const float side = plavat ? dostran : kh;
        const nt::Vec3 dir = transform().right() * side + transform().forward() * fwd + diveVec;
        // Normalizing a zero vector would feed invalid numbers into the body. Past 150 degrees the
        // acceleration triples, from 2.5 to 7.5 by default.
        if (glm::length(dir) > 1e-4f)
            b->add_force(glm::normalize(dir) * swimSpeed * (a > 150 ? 3.0f : 1.0f), nt::ForceMode::Acceleration);
    }
    // Sent on each step that gets this far, with or without input.
    doSwimDel();
}

// Runs after the clips have posed the bones, so the tilt adds to the animated pose instead of
// being overwritten.
void HeroSwim::on_after_animation() {
    if (!isSwimming) return;
    HeroMotor* m = object().get<HeroMotor>();
    HeroPhysic* ph = object().get<HeroPhysic>();
    HeroClimb* c = object().get<HeroClimb>();
    if ((m && m->Grounded()) || (ph && ph->isRagdoll) || (c && c->isClimbing)) return;
    const float a = nt::angle_degrees(camera_forward(), transform().up());
    // A camera angle of 120 asks for a tilt of 30; from 150 on the target jumps to 140 for the
    // dive.
    const float target = a < 150 ? std::abs(a) - 90 : 140;
    // Capped at 1, so a long frame can't overshoot the target.
    curAngle += (target - curAngle) * std::min(1.0f, world().clock().delta * rotationSpeed);
    // Small tilts and the negative ones of an upward view leave the pose alone.
    if (curAngle > 5)
        if (nt::Object* r = rootB.get()) {
            nt::Transform& rt = r->transform();
            rt.set_rotation(glm::angleAxis(glm::radians(curAngle), transform().right()) * rt.rotation());
        }
}

} // namespace game
