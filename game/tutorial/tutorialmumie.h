#pragma once
// The training dummy of the tutorial, driven by the non-player-character state machine on its
// object: the first shuriken that hits it sticks in it and sets it walking ("Patrol"); once its
// health falls below 5 the lesson moves on (objects shown and hidden) and the hero draws the bow.
// It is also the dummy's damage intake: blows and projectiles lower the machine's health.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/hero/hit_receivers.h"

namespace nt {
class CharacterStateMachine;
}

namespace game {

class HeroCtrl;

class tutorialmumie : public nt::Component, public HitReceiver {
    NT_COMPONENT(tutorialmumie)
public:
    std::vector<nt::ObjRef> Unhide;
    nt::ObjRef Pelvis;     // the dummy's pelvis bone
    nt::ObjRef Hide;

    void on_start() override;
    void on_trigger_enter(nt::Collider& other) override;
    void Damage(float dmg) override;

    void Reakce();
    void Reakce2();

    bool first_hit_taken() const { return prvniRana; }
    bool is_dead() const { return dead; }

private:
    void check_health();

    nt::CompRef<nt::CharacterStateMachine> fsm;
    bool prvniRana = false;
    bool dead = false;
    nt::CompRef<HeroCtrl> Ninja;
};

} // namespace game
