#pragma once
// Gives a humanoid enemy its ragdoll at creation: bodies, colliders and joints on the hips,
// chest, head, arms and legs of its rig, kinematic until the body falls. The hips carry a box
// (the enemy's hit volume), the chest a box, the head a sphere, the limbs capsules. Put it
// after the HumanoidRig and before the RagdollHelper.
#include "engine/core/component.h"

namespace game {

class EnemyRagdollRig : public nt::Component {
    NT_COMPONENT(EnemyRagdollRig)
public:
    float mass = 16;          // the whole body
    float limbRadius = 0.07f; // of the arms; the legs are thicker
    int bonesLayer = 14;      // the parts' layer; it does not meet the enemy's own
    void on_create() override;
    int parts() const { return parts_; }

private:
    int parts_ = 0;
};

} // namespace game
