#pragma once
// Switches a ragdoll enemy between animation and physics: knocked down (Ragdolled = true) its
// body parts fall as dynamic bodies; standing up again (Ragdolled = false) the root is moved
// under the fallen hips, a get-up clip plays ("GetUpFromBack" or "GetUpFromBelly") and the
// fallen pose blends into it over `ragdollToMecanimBlendTime` seconds.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/hero/hit_receivers.h"

namespace nt {
class Animator;
class CharacterStateMachine;
class Collider;
class RigidBody;
} // namespace nt

namespace game {

class RagdollInteractor;

class RagdollHelper : public nt::Component, public KnockDownReceiver {
    NT_COMPONENT(RagdollHelper)
public:
    enum class RagdollState : std::int32_t { animated = 0, ragdolled = 1, blendToAnim = 2 };
    enum class HipsForward : std::int32_t { Up = 0, Down = 1 };

    struct BodyPart {
        nt::ObjRef transform;
        nt::CompRef<nt::RigidBody> rigidbody;
        nt::CompRef<nt::Collider> collider;
        nt::Vec3 storedPosition{0.0f};
        nt::Quat storedRotation{1, 0, 0, 0};
    };

    RagdollState state = RagdollState::animated;
    nt::CompRef<nt::Animator> animator;
    nt::ObjRef pelvis;
    nt::CompRef<nt::CharacterStateMachine> Ai;
    std::vector<nt::ObjRef> bones;
    nt::CompRef<RagdollInteractor> ragdollInteractor;
    float ragdollingEndTime = -100;
    nt::Vec3 ragdolledHipPosition{0.0f}, ragdolledHeadPosition{0.0f}, ragdolledFeetPosition{0.0f};
    bool fixPositionsAfterRagdoll = false;
    bool standUpStarted = false;
    HipsForward hipsForwardDirection = HipsForward::Up;
    float ragdollToMecanimBlendTime = 0.6f;
    float kickForce = 4;           // the kick's impulse per point of damage along the view

    bool Ragdolled() const { return state != RagdollState::animated; }
    void SetRagdolled(bool value);
    bool StandingUp() const;
    void SetKinematic(bool ragdollPartsAreKinematic, bool changeMainComponents);
    void AddForceBodyLife(float damage) override;

    // Listeners of OnRaggdolled (the new value) and OnStandUpDone; the id removes one.
    int subscribe_ragdolled(std::function<void(bool)> f);
    int subscribe_stand_up_done(std::function<void()> f);
    void unsubscribe(int id);
    const std::vector<BodyPart>& body_parts() const { return bodyParts; }

    void on_create() override;
    void on_start() override;
    void on_frame() override;
    void on_after_animation() override;

private:
    void raise_ragdolled(bool value);
    void rest_if_idle();
    void first_blend_frame();

    std::vector<BodyPart> bodyParts;
    std::vector<nt::CompRef<nt::Collider>> ownColliders;
    struct Listener {
        int id;
        std::function<void(bool)> ragdolled;
        std::function<void()> stood_up;
    };
    std::vector<Listener> listeners_;
    int next_id_ = 1;
    int getups_ = 0;
};

} // namespace game
