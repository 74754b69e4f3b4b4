#pragma once
#include "engine/npc/character_trigger.h"

namespace nt {

// Fires while health is below `health`.
class HealthBelowTrigger : public CharacterTrigger {
    NT_COMPONENT(HealthBelowTrigger)
public:
    float health = 20.0f;
    bool test(CharacterStateMachine& machine) override;
};

} // namespace nt
