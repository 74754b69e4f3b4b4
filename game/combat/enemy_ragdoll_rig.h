#pragma once
// Gives a humanoid enemy its ragdoll at creation: bodies, colliders and joints on the hips,
// chest, head, arms and legs of its rig, kinematic until the body falls. The hips carry a box
// (the enemy's hit volume), the chest a box, the head a sphere, the limbs capsules. Put it
// after the HumanoidRig and before the RagdollHelper. The enemy's shadow disc (its child named
// `shadowName`) is made to follow the hips when the body falls.
#include <string>

#include "engine/core/component.h"

namespace nt {
class HumanoidRig;
class Object;
}

namespace game {

// Switches the jointed parts below `root` (every bone body with a joint: all but the hips) in
// or out of the physics world. Standing, they are out, so an enemy costs one hips body; they
// come in, jointed in the pose of the moment, when the body falls.
void set_ragdoll_parts(nt::Object& root, bool in_world);

class EnemyRagdollRig : public nt::Component {
    NT_COMPONENT(EnemyRagdollRig)
public:
    float mass = 70;          // the whole body
    float limbRadius = 0.07f; // of the arms; the legs are thicker
    int bonesLayer = 14;      // the parts' layer; it does not meet the enemy's own
    std::string shadowName = "Shadow";
    void on_create() override;
    int parts() const { return parts_; }

private:
    void follow_with_shadow(nt::HumanoidRig& rig);
    int parts_ = 0;
};

} // namespace game
