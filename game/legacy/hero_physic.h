#pragma once
// The legacy hero's physics: hard impacts start a ragdoll fall of the bone bodies, and the
// hero stands up again (or dies after a long fall). Reports through its hook.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/legacy/hooks.h"

namespace game {

class HeroAnim;

// What a landing of this impact does: "Land", "Roll_Impact", or also a ragdoll.
struct ImpactResult {
    std::string event;
    bool ragdoll = false;
};
ImpactResult classify_impact(float impact, float startRagdollForce, float hardSoftLandFactor, bool useRagdoll);

class HeroPhysic : public nt::Component {
    NT_COMPONENT(HeroPhysic)
public:
    bool useRagdoll = true;
    float startRagdollForce = 10, endRagdollForce = 0.1f, velocityMultip = 1.2f;
    bool start = false, end = false, isRagdoll = false;
    float hardSoftLandFactor = 2, standUpMotionLength = 0.7f, casJump = 1.3f;
    bool ddead = false;
    float velM = 0;
    PhysDelegate doPhysDel;
    nt::ObjRef rootBone;

    void on_start() override;
    void on_frame() override;
    void on_collision_enter(const nt::Collision& c) override;

    void StartRagdoll();
    void EndRagdoll();
    void deadGui();
    void dust();

private:
    nt::Routine StandUp();
    HeroAnim* anim() const;
    void build_bones();
    void rise();

    bool standing_ = false;
    bool risen_ = false; // the bones went back to the clips before the end
    bool built_ = false;
    float ragdollTime_ = 0;
};

} // namespace game
