#pragma once
// The trampoline: when the hero's collider touches it, it plays its spring clip and shows its
// effect and throws the hero up; `TimeToReset` s later it plays its reset clip and is ready again.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace nt {
class ClipPlayer;
}

namespace game {

class TrampActivator : public nt::Component {
    NT_COMPONENT(TrampActivator)
public:
    nt::CompRef<nt::Collider> CharCollider; // the hero's collider when empty
    bool ActivateGO = false;
    nt::ObjRef GOEffect;
    nt::CompRef<nt::ClipPlayer> AnimatorEffect;
    std::string AnimPlay, AnimReset;
    float TimeToReset = 1;
    float LaunchSpeed = 12; // upward speed the touching body leaves with, m/s (0: no throw)
    float timer = 0;
    bool collide = false;

    void on_start() override;
    void on_trigger_enter(nt::Collider& other) override;
    void on_physics_step() override;
};

} // namespace game
