#pragma once
// An attack from a distance: the same cycle as AttackState with a long range and its own
// receiver method (the receiver spawns the projectile).
#include "engine/npc/attack_state.h"

namespace nt {

class RangedAttackState : public AttackState {
    NT_COMPONENT(RangedAttackState)
public:
    RangedAttackState();
};

} // namespace nt
