#pragma once
// Fires when any object the state machine found by tag is on the character's collision layer.
#include "engine/npc/character_trigger.h"

namespace game {

class InSameLayerTrigger : public nt::CharacterTrigger {
    NT_COMPONENT(InSameLayerTrigger)
public:
    bool test(nt::CharacterStateMachine& machine) override;
};

} // namespace game
