/*
 * Hands a character over from animation to physics and back. SetRagdolled(true) frees the bone
 * bodies and stops the animator; SetRagdolled(false) freezes them, stores the fallen pose and
 * plays a get-up clip. The after-animation handler then moves the root to where the body lies and
 * fades from the stored pose into the clip, while the frame handler waits for the clip to end and
 * tells the subscribers. Both handlers are paused while the character simply stands, so a state
 * change has to resume them.
 */
#include "game/combat/ragdoll_helper.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/describe.h"
#include "engine/core/world.h"
#include "engine/npc/character_state_machine.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/combat/enemy_ragdoll_rig.h"
#include "game/combat/ragdoll_interactor.h"
#include "game/shared/game_names.h"

namespace game {

NT_DESCRIBE(RagdollHelper, nt::Component) {
    NT_STATE_ENUM(state, {"animated", "ragdolled", "blendToAnim"});
    NT_FIELD(animator);
    NT_FIELD(pelvis);
    NT_FIELD(Ai);
    NT_FIELD(ragdollInteractor);
    NT_STATE(ragdollingEndTime);
    NT_STATE(ragdolledHipPosition);
    NT_STATE(ragdolledHeadPosition);
    NT_STATE(ragdolledFeetPosition);
    NT_STATE(fixPositionsAfterRagdoll);
    NT_STATE(standUpStarted);
    NT_ENUM(hipsForwardDirection, {"Up", "Down"});
    NT_FIELD(ragdollToMecanimBlendTime);
    NT_FIELD(kickForce);
    b.state("getups", &RagdollHelper::getups_);
    b.method("AddForceBodyLife", &RagdollHelper::AddForceBodyLife);
}

namespace {
constexpr nt::NameId kGetUpFromBack = nt::hash_name("GetUpFromBack");
constexpr nt::NameId kGetUpFromBelly = nt::hash_name("GetUpFromBelly");
constexpr float kPelvisMass = 4;
constexpr float kExplosionForce = 250, kExplosionRadius = 10, kExplosionLift = 3;

// Binds the rig on first need and gives null when there is no rig or binding fails, so callers
// test each bone before using it.
nt::Transform* rig_bone(nt::Object& o, nt::Bone b) {
    auto* rig = o.get<nt::HumanoidRig>();
    if (!rig || !(rig->bound() || rig->bind())) return nullptr;
    return rig->bone(b);
}

nt::Vec3 flat(nt::Vec3 v) { return nt::Vec3(v.x, 0, v.z); }
} // namespace

void RagdollHelper::on_create() {
    nt::Object& o = object();
    if (!animator) animator = o.get_in_children<nt::Animator>(true);
    for (nt::Collider* c : o.get_all<nt::Collider>()) ownColliders.emplace_back(c);
    if (!ragdollInteractor) ragdollInteractor = o.get<RagdollInteractor>();
    if (!Ai) Ai = o.get<nt::CharacterStateMachine>();
    // A list that is already filled is kept; otherwise the whole hierarchy below the object is
    // walked with an explicit stack. Either way, only objects that carry the bones tag and a rigid
    // body become body parts.
    if (bones.empty()) {
        std::vector<nt::Object*> stack(o.transform().children().begin(), o.transform().children().end());
        while (!stack.empty()) {
            nt::Object* b = stack.back();
            stack.pop_back();
            bones.emplace_back(b);
            for (nt::Object* c : b->transform().children()) stack.push_back(c);
        }
    }
    for (const nt::ObjRef& r : bones) {
        nt::Object* b = r.get();
        if (!b || !b->has_tag(tags::bones)) continue;
        auto* body = b->get<nt::RigidBody>();
        if (!body) continue;
        BodyPart p;
        p.transform = b;
        p.rigidbody = body;
        p.collider = b->get<nt::Collider>();
        bodyParts.push_back(p);
    }
}

void RagdollHelper::on_start() {
    if (!pelvis) {
        RagdollInteractor* ri = ragdollInteractor.get();
        if (nt::RigidBody* hips = ri ? ri->hipsRigidbody.get() : nullptr) pelvis = &hips->object();
        else if (nt::Transform* t = rig_bone(object(), nt::Bone::Hips)) pelvis = &t->object();
    }
    SetKinematic(true, false);
    rest_if_idle();
}

// Standing and not getting up, the frame and after-animation handlers have nothing to do
// until SetRagdolled changes the state.
void RagdollHelper::rest_if_idle() {
    if (state == RagdollState::animated && !standUpStarted) pause_handlers(nt::kFrameHandler | nt::kAfterAnimationHandler);
}

// With kinematic true the bones follow the animation and their colliders are off; with false
// physics drives them. changeMain switches the object's own colliders the opposite way, so the
// standing shape and the bone shapes are not both solid. on_start passes false and leaves the own
// colliders as they were.
void RagdollHelper::SetKinematic(bool kinematic, bool changeMain) {
    set_ragdoll_parts(object(), !kinematic);
    for (BodyPart& p : bodyParts) {
        if (nt::RigidBody* b = p.rigidbody.get()) b->set_kinematic(kinematic);
        if (nt::Collider* c = p.collider.get()) {
            c->set_trigger(false);
            c->set_enabled(!kinematic);
        }
    }
    if (changeMain)
        for (const auto& c : ownColliders)
            if (nt::Collider* own = c.get()) own->set_enabled(kinematic);
    // Comes after the loop because the pelvis may itself be a body part whose collider was just
    // switched off. Its collider stays enabled in both modes: a trigger while standing, solid
    // while ragdolled.
    if (nt::Object* p = pelvis.get()) {
        // Standing, the hips follow the animation again.
        if (kinematic)
            if (auto* b = p->get<nt::RigidBody>()) b->set_kinematic(true);
        if (auto* c = p->get<nt::Collider>()) {
            c->set_enabled(true);
            c->set_trigger(kinematic);
        }
    }
}

// The state moves only from animated to ragdolled to blendToAnim, and on_after_animation closes
// the circle. A call that doesn't fit, such as true during the blend, changes nothing and notifies
// nobody.
void RagdollHelper::SetRagdolled(bool value) {
    nt::World& w = world();
    if (value && state == RagdollState::animated) {
        SetKinematic(false, true);
        if (nt::Animator* an = animator.get()) an->set_enabled(false);
        state = RagdollState::ragdolled;
    } else if (!value && state == RagdollState::ragdolled) {
        SetKinematic(true, true);
        ragdollingEndTime = static_cast<float>(w.clock().time);
        fixPositionsAfterRagdoll = true;
        if (nt::Animator* an = animator.get()) an->set_enabled(true);
        state = RagdollState::blendToAnim;
        // World-space pose in which the body came to rest, taken before the get-up clip is
        // started; the blend fades away from it.
        for (BodyPart& p : bodyParts)
            if (nt::Object* t = p.transform.get()) {
                p.storedPosition = t->transform().position();
                p.storedRotation = t->transform().rotation();
            }
        nt::Transform* toeL = rig_bone(object(), nt::Bone::ToeL);
        nt::Transform* toeR = rig_bone(object(), nt::Bone::ToeR);
        nt::Transform* head = rig_bone(object(), nt::Bone::Head);
        nt::Transform* hips = rig_bone(object(), nt::Bone::Hips);
        if (toeL && toeR) ragdolledFeetPosition = (toeL->position() + toeR->position()) * 0.5f;
        if (head) ragdolledHeadPosition = head->position();
        if (hips) ragdolledHipPosition = hips->position();
        // The rig faces +Z: its back (-Z) points down when it lies on its back.
        nt::Vec3 back = hips ? -hips->forward() : nt::Vec3(0, 1, 0);
        // Face up, the hips' forward is (0, 1, 0), back is (0, -1, 0) and the clip is
        // GetUpFromBack. With Down the same pose flips to y = 1 and picks GetUpFromBelly.
        if (hipsForwardDirection == HipsForward::Down) back = -back;
        if (nt::Animator* an = animator.get()) an->play(back.y < 0 ? kGetUpFromBack : kGetUpFromBelly);
        standUpStarted = true;
        ++getups_;
    } else {
        return;
    }
    resume_handlers(nt::kFrameHandler | nt::kAfterAnimationHandler);
    raise_ragdolled(value);
}

// The blend counts as standing up whatever state the animator reports; after it, the character is
// still getting up for as long as one of the two clips is the current state.
bool RagdollHelper::StandingUp() const {
    if (state == RagdollState::blendToAnim) return true;
    const nt::Animator* an = animator.get();
    if (!an || !an->enabled()) return false;
    const auto st = an->current_state();
    return st.is_name(kGetUpFromBack) || st.is_name(kGetUpFromBelly);
}

void RagdollHelper::AddForceBodyLife(float damage) {
    nt::Object* p = pelvis.get();
    if (!p) return;
    nt::World& w = world();
    // The state machine goes off first, so it no longer steers a body that physics is about to
    // take over.
    if (nt::CharacterStateMachine* m = Ai.get()) m->set_enabled(false);
    auto* body = p->get<nt::RigidBody>();
    // The pelvis is freed here directly because SetRagdolled releases only the body parts, and
    // does nothing if the character is already down. A kinematic body would not respond to the
    // impulses below.
    if (body) {
        body->set_kinematic(false);
        body->set_mass(kPelvisMass);
    }
    if (auto* c = p->get<nt::Collider>()) {
        c->set_trigger(false);
        c->set_enabled(true);
    }
    SetRagdolled(true);
    nt::Vec3 fwd(0, 0, 1);
    if (nt::Camera* cam = nt::Camera::main(w)) fwd = cam->transform().forward();
    if (body) {
        // The push follows the main camera's view, or +Z without a camera. Damage 100 with
        // kickForce 2 gives an impulse of 200.
        body->add_force(fwd * damage * kickForce, nt::ForceMode::Impulse);
        body->apply_explosion(kExplosionForce, transform().position(), kExplosionRadius, kExplosionLift,
                              nt::ForceMode::Impulse);
    }
    if (RagdollInteractor* ri = ragdollInteractor.get()) ri->ScreamAudio();
}

// Both kinds of subscriber share one list and one id counter, so unsubscribe needs only the id.
// The callback left null marks which event the entry ignores.
int RagdollHelper::subscribe_ragdolled(std::function<void(bool)> f) {
    listeners_.push_back({next_id_, std::move(f), nullptr});
    return next_id_++;
}

int RagdollHelper::subscribe_stand_up_done(std::function<void()> f) {
    listeners_.push_back({next_id_, nullptr, std::move(f)});
    return next_id_++;
}

void RagdollHelper::unsubscribe(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void RagdollHelper::raise_ragdolled(bool value) {
    for (std::size_t i = 0; i < listeners_.size(); ++i)
        if (listeners_[i].ragdolled) listeners_[i].ragdolled(value);
}

void RagdollHelper::on_frame() {
    if (standUpStarted && !StandingUp()) {
        // Cleared before the callbacks so that each get-up is announced once.
        standUpStarted = false;
        for (std::size_t i = 0; i < listeners_.size(); ++i)
            if (listeners_[i].stood_up) listeners_[i].stood_up();
    }
    rest_if_idle();
}

void RagdollHelper::first_blend_frame() {
    fixPositionsAfterRagdoll = false;
    nt::Transform& root = transform();
    nt::Transform* hips = rig_bone(object(), nt::Bone::Hips);
    if (!hips) return;
    // Physics moved the bones but not the root, so the root is shifted by the gap between the
    // stored and animated hips. Stored hips at x = 3 and animated hips at x = 0.2 move it by 2.8.
    nt::Vec3 p = root.position() + (ragdolledHipPosition - hips->position());
    if (auto* phys = world().subsystem<nt::PhysicsSystem>()) {
        std::array<nt::RaycastHit, 8> hits;
        const int n = phys->raycast_all(p + nt::Vec3(0, 2, 0), nt::Vec3(0, -1, 0), 6, hits);
        float best = -1e30f;
        for (int i = 0; i < n; ++i) {
            const nt::Object* o = hits[i].object;
            // The ray starts 2 units above and passes through the character itself, so its own
            // object and bones don't count as ground.
            if (!o || o == &object() || o->transform().is_child_of(root)) continue;
            best = std::max(best, hits[i].point.y);
        }
        // The highest remaining hit becomes the root's height, but not below 0: hits at 0.4 and
        // 1.2 give 1.2, a lone hit at -0.5 gives 0. Without a hit the height from the hips stands.
        if (best > -1e29f) p.y = std::max(best, 0.0f);
    }
    root.set_position(p);
    nt::Transform* toeL = rig_bone(object(), nt::Bone::ToeL);
    nt::Transform* toeR = rig_bone(object(), nt::Bone::ToeR);
    nt::Transform* head = rig_bone(object(), nt::Bone::Head);
    if (!toeL || !toeR || !head) return;
    const nt::Vec3 animated = flat(head->position() - (toeL->position() + toeR->position()) * 0.5f);
    const nt::Vec3 stored = flat(ragdolledHeadPosition - ragdolledFeetPosition);
    // A body with head and feet almost above each other has no heading on the ground, and
    // normalizing a near-zero vector would give garbage, so the turn is skipped.
    if (glm::length(animated) < 1e-3f || glm::length(stored) < 1e-3f) return;
    const nt::Vec3 a = glm::normalize(animated), s = glm::normalize(stored);
    // Signed yaw from the animated feet-to-head direction to the stored one: a = (0, 0, 1) and s =
    // (1, 0, 0) give atan2(1, 0), a turn of 90 degrees.
    const float turn = glm::degrees(std::atan2(a.z * s.x - a.x * s.z, a.x * s.x + a.z * s.z));
    root.rotate(nt::Vec3(0, turn, 0), nt::Space::World);
}

void RagdollHelper::on_after_animation() {
    if (state != RagdollState::blendToAnim) return;
    // Must precede the mixing below, since it reads the hips as the clip posed them and moving the
    // root carries every bone along.
    if (fixPositionsAfterRagdoll) first_blend_frame();
    const float now = static_cast<float>(world().clock().time);
    // Weight of the stored pose, falling from 1 to 0: with a blend time of 0.5, 0.125 seconds in
    // gives 0.75. A blend time of zero ends the blend at once and avoids the division.
    const float blend = ragdollToMecanimBlendTime > 0
                            ? std::clamp(1 - (now - ragdollingEndTime) / ragdollToMecanimBlendTime, 0.0f, 1.0f)
                            : 0.0f;
    if (nt::Transform* hips = rig_bone(object(), nt::Bone::Hips))
        hips->set_position(glm::mix(hips->position(), ragdolledHipPosition, blend));
    for (BodyPart& p : bodyParts)
        if (nt::Object* t = p.transform.get())
            t->transform().set_rotation(glm::slerp(t->transform().rotation(), p.storedRotation, blend));
    // The clip may outlast the blend; standUpStarted then keeps the handlers running until
    // on_frame sees it end.
    if (blend <= 0) {
        state = RagdollState::animated;
        rest_if_idle();
    }
}

} // namespace game
