#pragma once
#include "engine/npc/character_trigger.h"

namespace nt {

// Fires once the active state has run for `seconds`.
class StateTimeTrigger : public CharacterTrigger {
    NT_COMPONENT(StateTimeTrigger)
public:
    float seconds = 1.0f;
    bool test(CharacterStateMachine& machine) override;
};

} // namespace nt
