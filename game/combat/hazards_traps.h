#pragma once
// Animated traps: `Trap_script` fires animator triggers as things enter and leave it,
// `Arrows_trap` looses its volley when something enters, `Stone_gate_trap` drops its gate when
// something leaves, `SpikesCeiling` strikes once at the hero, `SpikesDeath` fades the view red
// and puts the hero back at its spawn point.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/combat/projectile_target.h"

namespace nt {
class Animator;
}

namespace game {

class Trap_script : public nt::Component, public ProjectileTarget {
    NT_COMPONENT(Trap_script)
public:
    std::string audioClip;
    nt::CompRef<nt::Animator> animator;
    std::string onTriggerEnterParameterName;
    std::string onTriggerExitParameterName;

    void on_create() override;
    void on_start() override;
    void on_trigger_enter(nt::Collider& other) override;
    void on_trigger_exit(nt::Collider& other) override;
    void projectile_entered(nt::Object&) override { entered(); }

private:
    void entered();
    void fire(const std::string& parameter);
    bool reported = false;
};

class Arrows_trap : public nt::Component, public ProjectileTarget {
    NT_COMPONENT(Arrows_trap)
public:
    nt::CompRef<nt::Animator> animator;
    void on_trigger_enter(nt::Collider&) override { spring(); }
    void projectile_entered(nt::Object&) override { spring(); }
    void spring();
};

class Stone_gate_trap : public nt::Component {
    NT_COMPONENT(Stone_gate_trap)
public:
    nt::CompRef<nt::Animator> animator;
    void on_trigger_exit(nt::Collider& other) override;
};

class SpikesCeiling : public nt::Component {
    NT_COMPONENT(SpikesCeiling)
public:
    nt::CompRef<nt::Animator> SpikesCeilingAnimator;
    bool On = true;
    void on_trigger_enter(nt::Collider& other) override;
    void Remove();
};

class SpikesDeath : public nt::Component {
    NT_COMPONENT(SpikesDeath)
public:
    nt::CompRef<nt::Animator> FadeRed;
    nt::ObjRef Spawn;
    void on_trigger_enter(nt::Collider& other) override;

private:
    nt::Routine fade();
};

} // namespace game
