// Knock-down into the ragdoll and getting up again.
#include "engine/anim/animator.h"
#include "engine/anim/pose_blend.h"
#include "engine/physics/collision_capsule.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/hero/hero_anim_ids.h"
#include "game/hero/hero_ctrl.h"
#include "game/shared/game_names.h"

namespace game {

using namespace hero_anim;

namespace {

constexpr float kLongFall = 4.0f;     // cycles of the fall clip past which a fall hurts
constexpr float kFallDamagePerCycle = 5.0f;
constexpr float kRagdollDrop = 3.0f;
constexpr float kFollowHip = 100.0f;
constexpr float kFrontAngle = 40.0f;
constexpr float kGetUpBlend = 0.5f; // seconds from the lying pose into the get-up

} // namespace

void HeroCtrl::StartRagdoll() {
    if (dontDie) {
        // the request goes with the skipped start, or it would knock him down a frame later
        dontDie = false;
        startRagdoll = false;
        return;
    }
    if (nTime > kLongFall) utok(nTime * kFallDamagePerCycle);
    nTime = 0;
    nt::Animator* an = animator();
    nt::RigidBody* b = body();
    const nt::Transform& t = transform();
    const nt::Vec3 u = (b ? b->velocity() : nt::Vec3(0.0f)) + t.forward() * v * 2.0f + t.right() * h * 2.0f;

    // The bone bodies under the hero make the ragdoll.
    std::vector<nt::RigidBody*> boneBodies;
    for (const nt::ObjRef& ref : bones)
        if (nt::Object* o = ref.get(); o && !o->has_tag(tags::Player))
            for (nt::RigidBody* rbody : o->get_all<nt::RigidBody>()) boneBodies.push_back(rbody);

    startRagdoll = false;
    // Ready for the get-up, which eases out of the pose the body comes to lie in.
    if (!object().get<nt::PoseBlend>()) object().add<nt::PoseBlend>();
    if (boneBodies.empty() && dead) {
        // Without a ragdoll rig a dead hero falls where he stands and stays down.
        start_routine(JustHolster());
        if (an) {
            an->reset_trigger(param::GetHit);
            an->play(state::Death);
        }
        return;
    }
    if (boneBodies.empty()) {
        // A hero without a ragdoll rig is knocked down on the spot and lies there a while.
        if (an) {
            an->animate_off_screen = true;
            an->set_enabled(false);
        }
        if (b) b->set_kinematic(true);
        start_routine(JustHolster());
        baseState = BaseState::PhysX;
        EndRagdoll(1);
        return;
    }
    if (an) {
        an->animate_off_screen = true;
        an->set_enabled(false);
    }
    if (b) b->set_kinematic(true);
    // The bones do not collide with each other, and the hero's own capsule lets them through.
    const int boneLayer = rootB ? rootB.get()->layer() : layers::Carried;
    nt::physics(world()).ignore_layer_collision(boneLayer, boneLayer);
    ragdoll_solid(false);
    for (nt::RigidBody* rbody : boneBodies) {
        rbody->set_kinematic(false);
        for (nt::Collider* c : rbody->object().get_all<nt::Collider>()) c->set_trigger(false);
        rbody->set_drag(0);
        rbody->set_velocity(u - nt::Vec3(0, kRagdollDrop, 0));
    }
    start_routine(JustHolster());
    baseState = BaseState::PhysX;
}

void HeroCtrl::_PhysX() {
    if (endRagdoll && !dead) {
        EndRagdoll(1);
        return;
    }
    nt::Object* hip = rootB.get();
    if (!hip) return;
    nt::Transform& t = transform();
    const nt::Vec3 p = hip->transform().position();
    const float dt = world().clock().delta;
    t.set_position(nt::lerp_clamped(t.position(), p, dt * kFollowHip));
    hip->transform().set_position(p);
    if (dead) return; // a dead hero stays a ragdoll

    const nt::RigidBody* hipBody = hip->get<nt::RigidBody>();
    const float hipSpeed = hipBody ? glm::length(hipBody->velocity()) : 0.0f;
    if (hipSpeed <= endRagForce && grounded) {
        const nt::Vec3 hf = hip->transform().forward();
        const float angle = nt::angle_degrees(hf - t.up(), hf);
        if (angle >= kFrontAngle) {
            if (!dead) {
                if (nt::Animator* an = animator()) an->set_int(param::RandomM, 0);
                MainRotationRagDoll(2);
                EndRagdoll(0);
            }
        } else if (!dead) {
            if (nt::RigidBody* hb = hip->get<nt::RigidBody>()) hb->set_velocity(nt::Vec3(0.0f));
            if (nt::Animator* an = animator()) an->set_int(param::RandomM, 1);
            MainRotationRagDoll(-2);
            EndRagdoll(1);
        }
    } else if (doClimb && !dead) {
        MainRotationRagDoll(-2);
        EndRagdoll(1);
    }
}

// Our hip bone's up runs along the spine: the hero faces from the head towards the feet for
// f > 0 (getting up from the back) and towards the head for f < 0 (from the front).
void HeroCtrl::MainRotationRagDoll(float f) {
    nt::Object* hip = rootB.get();
    if (!hip) return;
    nt::Transform& t = transform();
    nt::Vec3 look = hip->transform().position() - hip->transform().up() * f;
    look.y = t.position().y;
    nt::Vec3 dir = look - t.position();
    dir.y = 0;
    if (glm::length(dir) < 1e-4f) return;
    t.set_rotation(nt::look_rotation(glm::normalize(dir)));
}

void HeroCtrl::EndRagdoll(int s) {
    cancel_invoke("EndRagdoll2");
    invoke("EndRagdoll2", 1.5f);
    if (nt::PoseBlend* blend = object().get<nt::PoseBlend>()) blend->start(kGetUpBlend);
    // the feet go down to the ground under the hip, where the lying pose expects them
    if (grounded) {
        nt::Vec3 p = transform().position();
        p.y = groundHit.point.y;
        transform().set_position(p);
    }
    for (const nt::ObjRef& ref : bones)
        if (nt::Object* o = ref.get(); o && !o->has_tag(tags::Player))
            for (nt::RigidBody* rbody : o->get_all<nt::RigidBody>()) {
                rbody->set_kinematic(true);
                for (nt::Collider* c : o->get_all<nt::Collider>()) c->set_trigger(true);
            }
    if (nt::Animator* an = animator()) {
        an->set_enabled(true);
        an->animate_off_screen = false;
        // a hit taken on the way down must not cut the get-up short
        an->reset_trigger(param::GetHit);
        an->play(state::stand_up_back_static);
        an->set_int(param::RandomM, s);
    }
    endRagdoll = false;
    baseState = BaseState::Base;
    standingUp = true;
}

void HeroCtrl::EndRagdoll2() {
    if (nt::RigidBody* b = body()) {
        b->set_velocity(nt::Vec3(0.0f));
        b->set_kinematic(false);
    }
    ragdoll_solid(true);
    if (nt::Animator* an = animator()) an->set_bool(param::StandUp, true);
}

// The hero's solid capsule, off while the bones are the body.
void HeroCtrl::ragdoll_solid(bool on) {
    if (nt::CollisionCapsule* c = col.get()) c->set_trigger(!on);
}

} // namespace game
