#pragma once
// A transition that always fires: the starting point of a new trigger.
#include "engine/npc/character_trigger.h"

namespace game {

class TriggerSkeleton : public nt::CharacterTrigger {
    NT_COMPONENT(TriggerSkeleton)
public:
    bool test(nt::CharacterStateMachine&) override { return true; }
};

} // namespace game
