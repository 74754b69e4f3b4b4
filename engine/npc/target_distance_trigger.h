#pragma once
#include "engine/npc/character_trigger.h"

namespace nt {

// Fires while the target is closer than `distance` (flat distance on the ground plane).
class TargetDistanceTrigger : public CharacterTrigger {
    NT_COMPONENT(TargetDistanceTrigger)
public:
    float distance = 2.0f;
    bool test(CharacterStateMachine& machine) override;
};

} // namespace nt
