#pragma once
// The legacy hero in water: keeps him at the surface of a "WaterTrigger" volume, swims along
// the camera and the on-screen inputs, and dives when the camera looks down steeply.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/legacy/hooks.h"

namespace game {

class HeroAnim;

// The float rule: +1 pushes up (deeper than offsetToSurf below the surface), -1 pushes down,
// 0 when the depth prints the same as the offset with two decimals.
int surface_push(float depth, float offsetToSurf, bool grounded);

class HeroSwim : public nt::Component {
    NT_COMPONENT(HeroSwim)
public:
    bool canSwim = true;
    float swimSpeed = 2.5f, rotationSpeed = 1, waterDrag = 1.4f, offsetToSurf = 1.6f;
    bool isSwimming = false;
    nt::Vec3 liftVector{0, 2, 0};
    SwimDelegate doSwimDel;
    float distY = 0;
    nt::Vec3 diveVec{0.0f};
    float curAngle = 0;
    nt::ObjRef rootB;
    nt::ObjRef surfSplash;
    std::vector<std::string> AudioClips;
    nt::TemplateRef splash;
    // On-screen inputs (the mission controller's arrows).
    bool plavat = false;
    float dopredu = 0, dostran = 0;

    void on_start() override;
    void on_physics_step() override;
    void on_after_animation() override;
    void on_trigger_enter(nt::Collider& other) override;
    void on_trigger_exit(nt::Collider& other) override;

private:
    HeroAnim* anim() const;
    nt::Vec3 camera_forward() const;
};

} // namespace game
