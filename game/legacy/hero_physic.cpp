/*
 * Drops the hero into a ragdoll after a hard impact and brings him back under his animation clips.
 * Setup hangs bodies and joints on the bones; a collision is then classified, reported through the
 * hook and, if hard enough, switches those bodies to dynamic. While he is down, the frame update
 * drags the hero object after the root bone and decides between death, an immediate end and the
 * timed stand-up routine. Both ways up share rise(), whose flag makes it run once per fall, and
 * finish in EndRagdoll, which hands control back to the motor, the climbing and the animation.
 */
#include "game/legacy/hero_physic.h"

#include <cmath>

#include "engine/anim/clip_player.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/anim/pose_blend.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/legacy/guiskript_zaloha.h"
#include "game/legacy/hero_anim.h"
#include "game/legacy/hero_climb.h"
#include "game/legacy/hero_motor.h"
#include "game/legacy/legacy_util.h"
#include "game/shared/game_names.h"

namespace game {

// With a force of 10 and a factor of 2, an impact of 8 is still "Land", 9 gives "Roll_Impact"
// alone, and 10 adds the ragdoll. The roll test is strict while the ragdoll test includes its
// limit.
ImpactResult classify_impact(float impact, float startRagdollForce, float hardSoftLandFactor, bool useRagdoll) {
    ImpactResult r;
    r.event = impact > startRagdollForce - hardSoftLandFactor ? "Roll_Impact" : "Land";
    r.ragdoll = useRagdoll && impact >= startRagdollForce;
    return r;
}

NT_DESCRIBE(HeroPhysic, nt::Component) {
    NT_FIELD(useRagdoll);
    NT_FIELD(startRagdollForce);
    NT_FIELD(endRagdollForce);
    NT_FIELD(velocityMultip);
    NT_FIELD(hardSoftLandFactor);
    NT_FIELD(standUpMotionLength);
    NT_FIELD(casJump);
    NT_FIELD(rootBone);
    NT_STATE(start);
    NT_STATE(end);
    NT_STATE(isRagdoll);
    NT_STATE(ddead);
    NT_STATE(velM);
    b.method("StartRagdoll", &HeroPhysic::StartRagdoll);
    b.method("EndRagdoll", &HeroPhysic::EndRagdoll);
    // Delayed calls such as invoke("deadGui", 1) and invoke("dust", 0.5f) find their method by
    // these strings, so both sides must be renamed together.
    b.method("deadGui", &HeroPhysic::deadGui);
    b.method("dust", &HeroPhysic::dust);
}

namespace {

constexpr float kStandUpBlend = 0.5f; // seconds from the lying pose into the stand-up clip

struct BoneBody {
    nt::Bone bone;
    float radius;
    float mass;
    nt::RagdollJoint::Kind kind;
};

// Parents stand before their children: build_bones walks the table in order and connects each
// joint to a body that must already exist.
constexpr BoneBody kBodies[] = {
    {nt::Bone::Hips, 0.17f, 4, nt::RagdollJoint::Kind::ConeTwist},
    {nt::Bone::Chest, 0.17f, 3, nt::RagdollJoint::Kind::ConeTwist},
    {nt::Bone::Head, 0.13f, 1, nt::RagdollJoint::Kind::ConeTwist},
    {nt::Bone::UpperArmL, 0.07f, 0.8f, nt::RagdollJoint::Kind::ConeTwist},
    {nt::Bone::ForearmL, 0.06f, 0.6f, nt::RagdollJoint::Kind::Hinge},
    {nt::Bone::UpperArmR, 0.07f, 0.8f, nt::RagdollJoint::Kind::ConeTwist},
    {nt::Bone::ForearmR, 0.06f, 0.6f, nt::RagdollJoint::Kind::Hinge},
    {nt::Bone::ThighL, 0.09f, 1.5f, nt::RagdollJoint::Kind::ConeTwist},
    {nt::Bone::ShinL, 0.07f, 1, nt::RagdollJoint::Kind::Hinge},
    {nt::Bone::ThighR, 0.09f, 1.5f, nt::RagdollJoint::Kind::ConeTwist},
    {nt::Bone::ShinR, 0.07f, 1, nt::RagdollJoint::Kind::Hinge},
};

// The body a bone hangs from: its nearest ancestor bone that has one.
nt::Object* body_parent(const nt::HumanoidRig& rig, nt::Bone b) {
    // Ancestors without a transform or a body are passed over, and Bone::Count marks the end of
    // the chain.
    for (nt::Bone p = nt::parent_bone(b); p != nt::Bone::Count; p = nt::parent_bone(p))
        if (nt::Transform* t = rig.bone(p); t && t->object().get<nt::RigidBody>()) return &t->object();
    return nullptr;
}

} // namespace

HeroAnim* HeroPhysic::anim() const { return object().get<HeroAnim>(); }

// Bone bodies for the ragdoll: kinematic triggers that follow the clips until a fall.
void HeroPhysic::build_bones() {
    if (built_) return;
    nt::HumanoidRig* rig = object().get<nt::HumanoidRig>();
    if (!rig || !(rig->bound() || rig->bind())) return;
    // Set only once the rig is bound, so a failed bind doesn't count as built.
    built_ = true;
    for (const BoneBody& bb : kBodies) {
        nt::Transform* t = rig->bone(bb.bone);
        if (!t) continue;
        nt::Object& o = t->object();
        // A bone that already has a body keeps it as it is and gets no shape or joint from here.
        if (o.get<nt::RigidBody>()) continue;
        auto& body = o.add<nt::RigidBody>();
        body.set_mass(bb.mass);
        body.set_kinematic(true);
        body.set_angular_drag(2);
        auto& shape = o.add<nt::CollisionSphere>();
        shape.radius = bb.radius * rig->scale();
        shape.set_trigger(true);
        // The hips are the top of the ragdoll, so they have nothing to be joined to.
        if (bb.bone == nt::Bone::Hips) continue;
        auto& joint = o.add<nt::RagdollJoint>();
        joint.kind = bb.kind;
        joint.connected = nt::ObjRef(body_parent(*rig, bb.bone));
        joint.axis = bb.kind == nt::RagdollJoint::Kind::Hinge ? nt::Vec3(1, 0, 0) : nt::Vec3(0, 1, 0);
        joint.swing_limit = bb.bone == nt::Bone::Head ? 30.0f : 50.0f;
        joint.twist_limit = 20;
        // Knees and elbows fold in opposite directions: the shins get 0 to 120 degrees, the
        // forearms -120 to 0.
        joint.low_limit = bb.bone == nt::Bone::ShinL || bb.bone == nt::Bone::ShinR ? 0.0f : -120.0f;
        joint.high_limit = bb.bone == nt::Bone::ShinL || bb.bone == nt::Bone::ShinR ? 120.0f : 0.0f;
    }
}

void HeroPhysic::on_start() {
    build_bones();
    if (!rootBone) rootBone = nt::ObjRef(legacy::find_named(object(), "root"));
    // Ready before the first stand-up, which needs it in the frame it begins.
    if (!object().get<nt::PoseBlend>()) object().add<nt::PoseBlend>();
}

void HeroPhysic::on_collision_enter(const nt::Collision& c) {
    if (isRagdoll) return;
    // The bone spheres are triggers too, and a trigger's contact is no landing.
    if (c.this_collider && c.this_collider->trigger) return;
    const ImpactResult r = classify_impact(c.impact, startRagdollForce, hardSoftLandFactor, useRagdoll);
    // Subscribers hear the landing event before StartRagdoll sends "Start".
    doPhysDel(r.event);
    if (!r.ragdoll) return;
    StartRagdoll();
    if (!c.contacts.empty()) {
        const nt::ContactPoint& p = c.contacts.front();
        // The small x offset keeps the normal of flat ground from being exactly vertical when it
        // becomes a look direction.
        world().spawn("FX_Dust", p.point, nt::look_rotation(p.normal + nt::Vec3(1e-4f, 0, 0)));
    }
    invoke("dust", 0.5f);
    invoke("dust", 1.0f);
}

void HeroPhysic::dust() {
    if (nt::Object* r = rootBone.get()) world().spawn("FX_Dust 1", r->transform().position(), nt::Quat(1, 0, 0, 0));
}

void HeroPhysic::StartRagdoll() {
    if (isRagdoll) return;
    start = false;
    nt::RigidBody* body = object().get<nt::RigidBody>();
    HeroAnim* a = anim();
    // Read before the motor is stopped and the body turns kinematic, so that the bones inherit the
    // speed of the fall. Falling at -10 with a multiplier of 1.2 gives -12, and the extra 4 below
    // makes it -16.
    const nt::Vec3 v = (body ? body->velocity() : nt::Vec3(0.0f)) * velocityMultip;
    if (a) a->useProceduralMotions = false;
    if (nt::ClipPlayer* p = object().get<nt::ClipPlayer>()) p->set_enabled(false);
    if (HeroClimb* c = object().get<HeroClimb>()) {
        if (c->isClimbing) c->ExitClimb();
        c->canClimb = false;
    }
    if (HeroMotor* m = object().get<HeroMotor>()) {
        m->stop();
        m->canMove = false;
        m->kotoul = true;
    }
    isRagdoll = true;
    ragdollTime_ = 0;
    standing_ = false;
    if (body) body->set_kinematic(true);
    // The hero's own solid colliders would otherwise stand in the way of the falling bones;
    // EndRagdoll enables them again.
    for (nt::Collider* col : object().get_all<nt::Collider>())
        if (!col->trigger) col->set_enabled(false);
    doPhysDel("Start");
    nt::set_ragdoll_dynamic(object(), true, &object(), nt::Vec3(v.x, v.y - 4, v.z));
    for (nt::RigidBody* rb : object().get_all_in_children<nt::RigidBody>(true))
        if (&rb->object() != &object()) rb->set_drag(0);
}

void HeroPhysic::on_frame() {
    if (start && !isRagdoll) StartRagdoll();
    if (!isRagdoll) return;
    nt::World& w = world();
    const nt::InputState& in = w.input();
    HeroAnim* a = anim();
    const float dt = w.clock().delta;
    ragdollTime_ += dt;
    nt::Object* root = rootBone.get();
    const nt::RigidBody* rootBody = root ? root->get<nt::RigidBody>() : nullptr;
    // Without a root body the speed is 0, which passes for lying still in the test further down.
    velM = rootBody ? glm::length(rootBody->velocity()) : 0.0f;
    const bool dontDie = a && a->dontDie;
    const bool longFall = a && a->cas > casJump;
    if (longFall && !dontDie && !ddead) {
        // Latches the death, so that deadState and the delayed deadGui are triggered once.
        ddead = true;
        if (a) a->deadState();
        invoke("deadGui", 1);
    }
    // The hero object stays with the root bone.
    if (nt::RigidBody* body = object().get<nt::RigidBody>()) body->set_velocity(nt::Vec3(0.0f));
    if (root) {
        // The root bone's world pose is saved and put back, because moving the hero object carries
        // its child bones along.
        const nt::Vec3 p = root->transform().position();
        const nt::Quat q = root->transform().rotation();
        nt::Vec3 target = p;
        target.y -= 0.9f;
        // The factor is clamped, so frames of 0.01 s or longer jump straight to the target; at
        // 0.005 s he covers half the way.
        transform().set_position(nt::lerp_clamped(transform().position(), target, dt * 100));
        root->transform().set_position_and_rotation(p, q);
    }
    const bool dead = a && a->dead;
    const bool climbPressed = in.key_pressed(nt::Key::E) || in.button_pressed(controls::Climb);
    // With dontDie set, a request to end goes directly to EndRagdoll, skipping the stand-up wait
    // and clip.
    if (dontDie && (end || climbPressed)) {
        EndRagdoll();
        return;
    }
    // The half second gives the bones time to pick up speed before slowness can count as rest.
    // HeroSwim sets `end` when the body has come to rest in water.
    if (!standing_ && ragdollTime_ > 0.5f &&
        ((velM < endRagdollForce && !longFall && !dead) || end || (climbPressed && !dead)))
        start_routine(StandUp());
    // Must come after longFall has been read, or the fall that led here would never count.
    if (!dead && a && !standing_) a->cas = 0;
}

// Waits twice the motion length still lying, then once more while the clip plays: 1.4 s and 0.7 s
// with the default 0.7.
nt::Routine HeroPhysic::StandUp() {
    standing_ = true;
    if (HeroMotor* m = object().get<HeroMotor>()) m->invoke("kotoull", 2);
    float angle = 0;
    if (nt::Object* root = rootBone.get()) {
        const nt::Vec3 rf = root->transform().forward();
        const nt::Vec3 ru = root->transform().up();
        const nt::Vec3 d = rf - transform().up();
        // The angle is (180 - t) / 2, where t lies between the root's forward and the hero's up.
        // Facing straight down gives 0 and "Front", facing level gives 45 and "Back"; the limit of
        // 40 falls at t = 100.
        angle = nt::angle_degrees(d, rf);
        if (nt::angle_degrees(d, -ru) > nt::angle_degrees(d, ru)) angle = -angle;
    }
    co_await nt::wait_seconds(2 * standUpMotionLength);
    // Cleared before rise(), so that on_frame no longer pulls the hero object after the bones.
    isRagdoll = false;
    rise(); // the clips take the body back for the stand-up
    doPhysDel(std::abs(angle) >= 40.0f ? "Back" : "Front");
    co_await nt::wait_seconds(standUpMotionLength);
    EndRagdoll();
}

void HeroPhysic::rise() {
    // StandUp calls this before the clip and EndRagdoll calls it again; the second call must not
    // move him.
    if (risen_) return;
    risen_ = true;
    // The clips ease the bones out of the pose they lie in.
    if (nt::PoseBlend* blend = object().get<nt::PoseBlend>()) blend->start(kStandUpBlend);
    // Upright where the body lies, on the ground under the hips (they lie lower than a
    // standing hero's origin + 0.9).
    nt::Vec3 at = transform().position();
    nt::set_ragdoll_dynamic(object(), false, &object());
    if (nt::Object* root = rootBone.get()) {
        const nt::Vec3 hips = root->transform().position();
        at = hips - nt::Vec3(0, 0.9f, 0);
        nt::RaycastHit hit;
        // The ray starts 1 above the hips and reaches 2 below them. With hips at 0.2 over ground
        // at 0, the plain offset would put him at -0.7, so the hit lifts him to 0.02.
        if (nt::physics(world()).raycast(hips + nt::Vec3(0, 1, 0), nt::Vec3(0, -1, 0), 3, &hit) && hit.point.y > at.y)
            at = hit.point + nt::Vec3(0, 0.02f, 0);
    }
    nt::Vec3 f = transform().forward();
    // Only the heading is kept; a forward that is almost vertical has none, and the default
    // forward replaces it.
    f.y = 0;
    transform().set_position_and_rotation(at, nt::look_rotation(glm::length(f) > 1e-4f ? glm::normalize(f) : nt::kForward));
    if (nt::ClipPlayer* p = object().get<nt::ClipPlayer>()) p->set_enabled(true);
}

void HeroPhysic::EndRagdoll() {
    HeroAnim* a = anim();
    // A dead hero stays down: nothing below is restored.
    if (a && a->dead) return;
    rise();
    // Cleared for the next fall, now that both possible callers are done.
    risen_ = false;
    if (nt::RigidBody* body = object().get<nt::RigidBody>()) body->set_kinematic(false);
    for (nt::Collider* col : object().get_all<nt::Collider>()) col->set_enabled(true);
    if (a) {
        a->dontDie = false;
        // The finished fall must not count towards the next one.
        a->cas = 0;
        a->fallingCounter = 0;
        a->useProceduralMotions = true;
    }
    if (HeroClimb* c = object().get<HeroClimb>()) c->canClimb = true;
    if (HeroMotor* m = object().get<HeroMotor>()) m->canMove = true;
    isRagdoll = false;
    standing_ = false;
    end = false;
    doPhysDel("End");
}

void HeroPhysic::deadGui() {
    if (HeroAnim* a = anim())
        if (guiskriptZaloha* g = a->controller()) g->dead();
}

} // namespace game
