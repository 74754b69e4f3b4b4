#pragma once
// The hanging trap: a weight held up without gravity. A hero arrow cuts it down; it hurts the
// hero who walks into it while it hangs, and enemies it falls on for 3 s after the cut (they
// read the tag "past" and `Dmg`); then it is scenery.
#include "engine/core/component.h"
#include "game/combat/projectile_target.h"

namespace game {

class past : public nt::Component, public ProjectileTarget {
    NT_COMPONENT(past)
public:
    int Dmg = 100;
    bool done = false;   // cut down

    void on_trigger_enter(nt::Collider& other) override;
    void projectile_entered(nt::Object& projectile) override;
    // The trap has fallen and lain for a while: harmless from now on.
    void vypni();

private:
    void cut();
};

} // namespace game
